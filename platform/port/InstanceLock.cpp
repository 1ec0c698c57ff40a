/*
 * Turns a program name into two file names, takes a non-blocking exclusive flock on one and keeps
 * a 32-bit value as hex text in the other. PathInFolder builds both paths and hands back an empty
 * one when there is no folder, which TryAcquire reports as Unavailable and SetSharedValue as
 * false. Taking the lock clears the value, so a holder stores its own only after TryAcquire has
 * answered Acquired.
 */
#include "platform/port/InstanceLock.h"
#include "platform/port/RuntimeFolder.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr int kReadableLength = 32;

} // namespace

InstanceLock::InstanceLock(QString name) : name_(std::move(name)) {}

InstanceLock::InstanceLock(QString name, QString folder) : name_(std::move(name)), folder_(std::move(folder)) {}

QString InstanceLock::PathInFolder(const char* suffix) const
{
    const QString folder = folder_.isEmpty() ? PrivateRuntimeFolder() : folder_;
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + FileKey(name_) + QLatin1String(suffix);
}

InstanceLock::~InstanceLock() { Release(); }

// The hash covers the whole name, so names that lose characters stay apart: "a b" and "ab" both
// read "ab" but end in different hashes. A key has at most 32 + 1 + 16 = 49 characters.
QString InstanceLock::FileKey(const QString& name)
{
    QString readable;
    for (QChar c : name) {
        if (readable.size() == kReadableLength)
            break;
        if (c.isLetterOrNumber() && c.unicode() < 128)
            readable += c;
    }
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return readable + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString InstanceLock::LockPath() const { return PathInFolder(".lock"); }

QString InstanceLock::SharedValuePath() const { return PathInFolder(".shared"); }

InstanceLock::State InstanceLock::TryAcquire()
{
    if (Held())
        return State::Acquired;
    const QString path = LockPath();
    if (path.isEmpty() || (!folder_.isEmpty() && !QDir().mkpath(folder_)))
        return State::Unavailable;
    // O_CLOEXEC: the game started by the holder must not inherit the lock.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return State::Unavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        const bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        return busy ? State::HeldElsewhere : State::Unavailable;
    }
    descriptor_ = descriptor;
    // Whatever an earlier holder left there named a program that is gone.
    SetSharedValue(0);
    return State::Acquired;
}

void InstanceLock::Release()
{
    // Closing drops the lock. The lock file stays, because removing it would let two programs lock
    // different files under one name.
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
}

uint32_t InstanceLock::SharedValue() const
{
    QFile file(SharedValuePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A stored 255 reads back as "000000ff" after trimming; any other length counts as nothing
    // stored.
    const QByteArray text = file.read(16).trimmed();
    if (text.size() != 8)
        return 0;
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

bool InstanceLock::SetSharedValue(uint32_t value)
{
    const QString path = SharedValuePath();
    if (path.isEmpty())
        return false;
    // Written whole and renamed into place: a reader never sees half a value.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(value, 16).rightJustified(8, '0') + '\n');
    return file.commit() && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace qm
