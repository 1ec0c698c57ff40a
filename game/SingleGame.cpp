#include "game/SingleGame.h"

#include "platform/port/RuntimeFolder.h"
#include "platform/port/WindowPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace qm::game {

namespace {

constexpr int kHandOverRetryMs = 200;
const QString kMainWindowClass = QStringLiteral("frmPuzzle");

// Hands the photos to the main window of the program, or only brings it
// forward when there are none. False while that window is not there yet.
bool HandOverTo(int64_t program, const QStringList& photos)
{
    for (const WindowInfo& window : WindowPort::WindowsOfProgram(program)) {
        if (window.className != kMainWindowClass)
            continue;
        return photos.isEmpty() ? WindowPort::SetForegroundWindow(window.handle)
                                : WindowPort::HandOverFiles(window.handle, photos);
    }
    return false;
}

} // namespace

GameStart TakeLockOrHandOver(InstanceLock& lock, const QStringList& photos, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        switch (lock.TryAcquire()) {
        case InstanceLock::State::Acquired:
            lock.SetSharedValue(uint32_t(WindowPort::CurrentProgramId()));
            return GameStart::Play;
        case InstanceLock::State::Unavailable:
            // Nothing can be known of other games: play, as before.
            return GameStart::Play;
        case InstanceLock::State::HeldElsewhere:
            break;
        }
        // The holder may still be loading; its window comes once it is up.
        // Without a port there is no window to wait for.
        if (PrivateRuntimeFolder().isEmpty())
            return GameStart::NotHandedOver;
        if (HandOverTo(lock.SharedValue(), photos))
            return GameStart::HandedOver;
        if (deadline.hasExpired())
            return GameStart::NotHandedOver;
        QThread::msleep(kHandOverRetryMs);
    }
}

HandedPhotos::HandedPhotos(Window window, QObject* parent) : QObject(parent), window_(std::move(window))
{
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &HandedPhotos::OpenNext);
}

void HandedPhotos::Receive(const QStringList& files)
{
    waiting_.push_back(files);
    // Never inside the port's answer: the window runs until the player closes it.
    next_.start(0);
}

void HandedPhotos::SetReady()
{
    ready_ = true;
    next_.start(0);
}

void HandedPhotos::OpenNext()
{
    // Opening runs the photos' window; a hand-over meanwhile waits for it.
    if (!ready_ || opening_ || waiting_.empty())
        return;
    if (!window_.takesPhotos()) {
        next_.start(kRetryMs);
        return;
    }
    opening_ = true;
    const QStringList files = waiting_.front();
    waiting_.pop_front();
    window_.open(files);
    opening_ = false;
    if (!waiting_.empty())
        next_.start(0);
}

} // namespace qm::game
