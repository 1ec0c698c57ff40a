/*
 * Connects the launcher's abstract surroundings to Qt and the port layer. Environment() fills a
 * table of callables and pointers through which the launcher reaches the screen, sound, dialogs,
 * splash and game process. PortRunningCopies keeps one instance lock between calls, so TryLock()
 * has to come before its shared value means anything.
 */
#include "launcher/QtLauncherEnvironment.h"
#include "launcher/ClosingDialog.h"
#include "launcher/Probes.h"
#include "platform/ControlSite.h"
#include "platform/port/GameLock.h"
#include "platform/port/WindowPort.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtWavePlayer.h"
#include <QDesktopServices>
#include <QDir>

#ifndef QM_MAKER_URL
#define QM_MAKER_URL "https://quiltmark.example.org/"
#endif

namespace qm {

QUrl MakerUrl() { return QUrl(QStringLiteral(QM_MAKER_URL)); }

InstanceLock::State PortRunningCopies::TryLock(const QString& applicationName)
{
    // A lock already held is kept whatever name is passed, since replacing it would destroy the
    // object that holds it. An attempt that failed earlier starts over with a fresh lock for the
    // given name.
    if (!lock_ || !lock_->Held())
        lock_ = std::make_unique<InstanceLock>(applicationName);
    return lock_->TryAcquire();
}

// Before the first TryLock() there is no lock, and the 0 given then looks the same as a stored 0.
uint32_t PortRunningCopies::SharedValue() { return lock_ ? lock_->SharedValue() : 0; }

void PortRunningCopies::SetSharedValue(uint32_t value)
{
    if (lock_)
        lock_->SetSharedValue(value);
}

std::vector<WindowInfo> PortRunningCopies::WindowsOfProgram(int64_t programId)
{
    return WindowPort::WindowsOfProgram(programId);
}

void PortRunningCopies::ShowWindowNoActivate(uint32_t handle) { WindowPort::ShowWindowNoActivate(handle); }

void PortRunningCopies::BringWindowToTop(uint32_t handle) { WindowPort::BringWindowToTop(handle); }

void PortRunningCopies::SetForegroundWindow(uint32_t handle) { WindowPort::SetForegroundWindow(handle); }

std::optional<int64_t> PortRunningCopies::RunningGame()
{
    // Free, the lock is taken and let go at once: no game can have been
    // refused by it in that moment without trying again.
    InstanceLock game = GameLock();
    // Each state other than HeldElsewhere counts as no running game.
    if (game.TryAcquire() != InstanceLock::State::HeldElsewhere)
        return std::nullopt;
    return game.SharedValue();
}

QtLauncherEnvironment::QtLauncherEnvironment(QString launcherPath, DebugLog& log)
    : launcherPath_(std::move(launcherPath)), log_(log), splash_(kSplashBitmap, &log)
{
}

QtLauncherEnvironment::~QtLauncherEnvironment() = default;

void QtLauncherEnvironment::PlaySound(const QString& path)
{
    // Played from the file in the background, without waiting for a busy
    // device; without an audio device it stays silent.
    PlayWaveFile(path, kSoundAsync | kSoundNoDefault | kSoundNoWait);
}

LauncherEnvironment QtLauncherEnvironment::Environment()
{
    LauncherEnvironment env;
    env.launcherPath = launcherPath_;
    env.displayBitsPerPixel = [] { return DesktopBitsPerPixel(); };
    env.availableMemory = [] { return AvailableMemory(); };
    env.setCurrentFolder = [](const QString& folder) { return QDir::setCurrent(folder); };
    // This callable captures this, and the pointers set below lead to members, so the
    // QtLauncherEnvironment must outlive the table and its copies.
    env.playSound = [this](const QString& path) { PlaySound(path); };
    // The dialog and its bitmap are made at the call, and exec() blocks until the dialog closes.
    env.closingDialog = [] {
        ClosingDialog dialog(QImage(kClosingBitmap), MakerUrl());
        return dialog.exec();
    };
    env.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    env.messageBox = [](const MessageRequest& request) { return ShowQtMessageBox(request); };
    env.runningCopies = &runningCopies_;
    env.splash = &splash_;
    env.game = &game_;
    env.log = &log_;
    env.makerUrl = MakerUrl();
    return env;
}

} // namespace qm
