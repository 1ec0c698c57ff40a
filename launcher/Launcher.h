// The start-up program's main sequence: the checks, the splash, the game
// started and waited for, the closing dialog.
//
// Everything the sequence asks of the machine and the desktop comes through
// LauncherEnvironment, so that tests run it with answers of their own; the
// program's main() fills it with the real windows, probes and processes
// (QtLauncherEnvironment.h).
#pragma once
#include "launcher/DebugLog.h"
#include "launcher/ProfileFile.h"
#include "platform/MessageBox.h"
#include "platform/port/InstanceLock.h"
#include "platform/port/WindowPort.h"
#include <QString>
#include <QStringList>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The splash window. Shown once; Off closes it after a time or at once.
class Splash {
public:
    virtual ~Splash() = default;
    // The window's handle; 0 when it is not shown (a second call, or no
    // window could be made).
    virtual uint32_t Show() = 0;
    // Logs "SplashOff". With a time above 0 a shown splash closes after that
    // many milliseconds; with 0 (or less) it closes at once, even when a
    // timer is still pending.
    virtual void Off(int milliseconds) = 0;
};

// Copies of the launcher that are running: the single-instance lock, the
// value they share, and the windows of the game that one of them started.
class RunningCopies {
public:
    virtual ~RunningCopies() = default;
    virtual InstanceLock::State TryLock(const QString& applicationName) = 0;
    virtual uint32_t SharedValue() = 0;
    virtual void SetSharedValue(uint32_t value) = 0;
    virtual std::vector<WindowInfo> WindowsOfProgram(int64_t programId) = 0;
    virtual void ShowWindowNoActivate(uint32_t handle) = 0;
    virtual void BringWindowToTop(uint32_t handle) = 0;
    virtual void SetForegroundWindow(uint32_t handle) = 0;
    // The program id kept by the player's running game, which holds the
    // game's own lock however it was started; none when no game runs.
    virtual std::optional<int64_t> RunningGame() = 0;
};

// The game's process.
class GameRunner {
public:
    virtual ~GameRunner() = default;
    // Starts the program without a shell; false when it could not be started.
    virtual bool Start(const QString& program, const QStringList& arguments, const QString& folder) = 0;
    // The started game's program id (what a second launcher looks for).
    virtual int64_t ProgramId() const = 0;
    // Returns when the game has ended. While it waits it keeps the launcher's
    // windows working and calls wake() each time the wait wakes up.
    virtual void WaitForEnd(const std::function<void()>& wake) = 0;
};

struct LauncherEnvironment {
    QString launcherPath; // the launcher's own file
    std::function<int()> displayBitsPerPixel;
    std::function<std::optional<uint64_t>()> availableMemory; // memory + swap
    std::function<bool(const QString&)> setCurrentFolder;
    std::function<void(const QString&)> playSound; // asynchronous
    std::function<int()> closingDialog;            // 1 visit, 2 later
    std::function<void(const QUrl&)> openUrl;
    MessageBoxHandler messageBox;
    RunningCopies* runningCopies = nullptr;
    Splash* splash = nullptr;
    GameRunner* game = nullptr;
    DebugLog* log = nullptr;
    QUrl makerUrl;
    // The game's arguments for photos named on the launcher's command line
    // (their options, then their absolute names); empty when none were.
    QStringList photoArguments;
};

class Launcher {
public:
    static constexpr int kSplashNoTimer = 65535;
    static constexpr uint32_t kCloseSplashMessage = 30822;

    explicit Launcher(LauncherEnvironment environment);

    // Runs the whole sequence; the program's exit code (0, or 1 when a check
    // ends the launcher). Photos for a game that runs already are handed to
    // it, and the launcher ends with 0.
    int Run(const QStringList& arguments);

private:
    enum class Outcome { Continue, Stop, Done };

    bool ColourCheck();
    bool ReadConfiguration();
    Outcome SingleInstance();
    Outcome BringRunningGameForward(int64_t program);
    bool HandPhotosToRunningGame();
    bool MemoryCheck();
    bool EnterWorkingFolder();
    uint32_t ShowSplash();
    void RunGame(uint32_t splashHandle);
    void ShowClosingDialog();

    QString ReadString(const char* key, int bufferSize) const;
    // Reads a key that must be there; reports it when it is not.
    std::optional<QString> ReadRequired(const char* key, int bufferSize);
    MessageAnswer Ask(const MessageRequest& request);
    void Log(const QString& text);

    LauncherEnvironment env_;
    // The INI file's folder, from which its relative names are taken: the
    // launcher's own folder, or the data folder of an installed tree.
    QString filesFolder_;
    QString iniPath_;
    ProfileFile profile_;
};

} // namespace qm
