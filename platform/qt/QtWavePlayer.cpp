#include "platform/qt/QtWavePlayer.h"
#include "platform/ControlSite.h"

#include <QEventLoop>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace qm {

namespace {

// The one sound of the process, made on first use.
QSoundEffect& Player()
{
    static auto* player = new QSoundEffect; // lives as long as the process, like the audio device
    return *player;
}

bool HaveAudioOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void WaitUntilEnded(QSoundEffect& player)
{
    // A sound that never starts must not hang the caller: wait at most a
    // generous minute for a short wave resource.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&player, &QSoundEffect::playingChanged, &loop, [&] {
        if (!player.isPlaying() && player.status() != QSoundEffect::Loading)
            loop.quit();
    });
    limit.start(60000);
    loop.exec();
}

} // namespace

QString WaveResourcePath(int32_t id)
{
    return QStringLiteral(":/hgpuzzl/waves/%1.wav").arg(id);
}

namespace {

bool Play(const QString& path, const QUrl& source, uint32_t flags)
{
    if (!QFile::exists(path) || !HaveAudioOutput())
        return false;
    QSoundEffect& player = Player();
    if ((flags & kSoundNoStop) && player.isPlaying())
        return false;
    player.stop();
    player.setSource(source);
    player.play();
    if (!(flags & kSoundAsync))
        WaitUntilEnded(player);
    return true;
}

} // namespace

bool PlayWaveResource(int32_t id, uint32_t flags)
{
    const QString path = WaveResourcePath(id);
    return Play(path, QUrl(QStringLiteral("qrc") + path), flags);
}

bool PlayWaveFile(const QString& path, uint32_t flags)
{
    return Play(path, QUrl::fromLocalFile(path), flags);
}

} // namespace qm
