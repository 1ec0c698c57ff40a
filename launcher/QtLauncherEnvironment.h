// The launcher's real surroundings: the screen, /proc/meminfo, the private
// runtime folder's lock and window port, the splash window, the game's
// process, Qt Multimedia for the splash sound and Qt's message boxes.
#pragma once
#include "launcher/GameProcess.h"
#include "launcher/Launcher.h"
#include "launcher/SplashWindow.h"
#include <QUrl>
#include <memory>

namespace qm {

// Bitmaps 113 (splash) and 111 (closing dialog), built into the launcher.
inline const QString kSplashBitmap = QStringLiteral(":/launcher/113.bmp");
inline const QString kClosingBitmap = QStringLiteral(":/launcher/111.bmp");

// The maker's web address behind the closing dialog's first button.
QUrl MakerUrl();

class PortRunningCopies : public RunningCopies {
public:
    InstanceLock::State TryLock(const QString& applicationName) override;
    uint32_t SharedValue() override;
    void SetSharedValue(uint32_t value) override;
    std::vector<WindowInfo> WindowsOfProgram(int64_t programId) override;
    void ShowWindowNoActivate(uint32_t handle) override;
    void BringWindowToTop(uint32_t handle) override;
    void SetForegroundWindow(uint32_t handle) override;
    std::optional<int64_t> RunningGame() override;

private:
    std::unique_ptr<InstanceLock> lock_;
};

class QtLauncherEnvironment {
public:
    QtLauncherEnvironment(QString launcherPath, DebugLog& log);
    ~QtLauncherEnvironment();

    // Every member filled with the real thing; tests replace single ones.
    LauncherEnvironment Environment();

    SplashController& SplashWindowController() { return splash_; }
    PortRunningCopies& RunningCopies() { return runningCopies_; }

private:
    void PlaySound(const QString& path);

    QString launcherPath_;
    DebugLog& log_;
    PortRunningCopies runningCopies_;
    SplashController splash_;
    GameProcess game_;
};

} // namespace qm
