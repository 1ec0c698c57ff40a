#include "platform/port/RuntimeFolder.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

bool OwnedDirectory(const QByteArray& path, struct stat& info)
{
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

// The runtime folder the session gives us, if it really is ours: the
// freedesktop rules ask for a folder owned by the user with mode 0700.
QString SessionRuntimeFolder()
{
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        return {};
    struct stat info {};
    // stat, not lstat: /run/user/<uid> may legitimately be reached by a link.
    if (::stat(QFile::encodeName(base).constData(), &info) != 0)
        return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return {};
    return QDir::cleanPath(base) + QStringLiteral("/quiltmark");
}

} // namespace

bool MakeFolderPrivate(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (!OwnedDirectory(encoded, info))
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(encoded.constData(), 0700) != 0)
        return false;
    return OwnedDirectory(encoded, info) && (info.st_mode & 077) == 0;
}

bool MakeSharedPlaceFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) == 0) {
        // Ours since this moment (the sticky temporary folder lets nobody else
        // move it); the umask may have taken more than group and others.
        if (::chmod(encoded.constData(), 0700) != 0)
            return false;
    } else if (errno != EEXIST) {
        return false;
    }
    // Whatever was there before may have been open to others for a while, or
    // made by them: it is taken only when it is exactly ours and closed.
    struct stat info {};
    return OwnedDirectory(encoded, info) && (info.st_mode & 077) == 0;
}

QString PrivateRuntimeFolder()
{
    const QString session = SessionRuntimeFolder();
    if (!session.isEmpty())
        return MakeFolderPrivate(session) ? session : QString();
    const QString fallback = QDir::tempPath() + QStringLiteral("/quiltmark-%1").arg(::geteuid());
    return MakeSharedPlaceFolder(fallback) ? fallback : QString();
}

} // namespace qm
