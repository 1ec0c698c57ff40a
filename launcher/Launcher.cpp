#include "launcher/Launcher.h"
#include "launcher/LaunchPaths.h"

namespace qm {

namespace {

const QString kSection = QStringLiteral("Application");

// Buffer sizes of the INI keys, in characters with the terminator.
constexpr int kApplicationNameSize = 512;
constexpr int kWinClassSize = 260;
constexpr int kWinTextSize = 260;
constexpr int kProgramNameSize = 261;
constexpr int kSplashWaveFileSize = 260;

constexpr int kMinimumColourBits = 8;
constexpr uint64_t kBytesPerMegabyte = 1048576;

constexpr int kVisitMaker = 1;

const char* const kColourText = "This application was designed for 256 color mode or better.\n"
                                "Please use the Display Settings to change to 256 Color,\n"
                                "High Color or True Color.";

const char* const kMemoryText = "There are currently not enough system resources to run this application reliably.\n"
                                "Tip: To free system resources you can:\n"
                                "\tExit other application(s)\n"
                                "\tEmpty Recycle Bin\n"
                                "\tFree up disk space\n"
                                "Please consult your system help for additional tips on making more memory available.\n"
                                "Select OK to run this application anyway or Cancel to exit.";

MessageRequest Information(const QString& text, const char* caption)
{
    return { text.toStdString(), caption, MessageButtons::Ok, MessageIcon::Information, {} };
}

// A window of the running game qualifies by its class name (any case) and a
// title that is empty or contains the expected text (exact case). Without a
// class name to look for nothing qualifies.
bool Qualifies(const WindowInfo& window, const QString& winClass, const QString& winText)
{
    if (winClass.isEmpty() || window.className.compare(winClass, Qt::CaseInsensitive) != 0)
        return false;
    return window.title.isEmpty() || window.title.contains(winText, Qt::CaseSensitive);
}

} // namespace

Launcher::Launcher(LauncherEnvironment environment) : env_(std::move(environment)) {}

int Launcher::Run(const QStringList& arguments)
{
    if (env_.log)
        env_.log->SetEnabled(DebugRequested(arguments));
    Log(QStringLiteral("Application Start"));
    if (!ColourCheck() || !ReadConfiguration())
        return 1;
    switch (SingleInstance()) {
    case Outcome::Continue:
        break;
    case Outcome::Stop:
        return 1;
    case Outcome::Done:
        return 0;
    }
    if (!MemoryCheck() || !EnterWorkingFolder())
        return 1;
    const uint32_t splashHandle = ShowSplash();
    const int splashOffTime = profile_.Integer(kSection, QStringLiteral("SplashOffTime"), kSplashNoTimer);
    if (splashOffTime != kSplashNoTimer)
        env_.splash->Off(splashOffTime);
    RunGame(splashHandle);
    ShowClosingDialog();
    Log(QStringLiteral("Application Stop"));
    if (env_.log)
        env_.log->SetEnabled(false);
    return 0;
}

bool Launcher::ColourCheck()
{
    if (env_.displayBitsPerPixel() >= kMinimumColourBits)
        return true;
    Ask(Information(QString::fromLatin1(kColourText), "Information"));
    return false;
}

bool Launcher::ReadConfiguration()
{
    const std::optional<QString> ini = ConfigurationFile(env_.launcherPath, QStringLiteral(QM_DATA_FROM_LAUNCHER));
    if (!ini)
        return false;
    iniPath_ = *ini;
    filesFolder_ = LauncherFolder(iniPath_);
    std::optional<ProfileFile> profile = ProfileFile::Load(iniPath_);
    if (!profile) {
        Ask(Information(QStringLiteral("Failed to find configuration file: %1").arg(iniPath_), "GetIniFileName"));
        return false;
    }
    profile_ = std::move(*profile);
    return true;
}

Launcher::Outcome Launcher::SingleInstance()
{
    const std::optional<QString> applicationName = ReadRequired("ApplicationName", kApplicationNameSize);
    if (!applicationName)
        return Outcome::Stop;
    for (;;) {
        // A lock that cannot be had at all says nothing about other copies:
        // go on, as the game would rather start than not. A game started
        // without a launcher holds only its own lock.
        std::optional<int64_t> program;
        if (env_.runningCopies->TryLock(*applicationName) == InstanceLock::State::HeldElsewhere)
            program = env_.runningCopies->SharedValue();
        else
            program = env_.runningCopies->RunningGame();
        if (!program)
            return Outcome::Continue;
        if (!env_.photoArguments.isEmpty() && HandPhotosToRunningGame())
            return Outcome::Done;
        if (BringRunningGameForward(*program) == Outcome::Stop)
            return Outcome::Stop;
        MessageRequest question {
            QStringLiteral("%1 is already running.\n%2")
                .arg(*applicationName, QStringLiteral("Would you like to try running it anyway ?"))
                .toStdString(),
            "Error", MessageButtons::RetryCancel, MessageIcon::Information, MessageAnswer::Cancel
        };
        if (Ask(question) != MessageAnswer::Retry)
            return Outcome::Stop;
    }
}

// Looks for the running game's main window among the windows of the program
// and brings the first that qualifies forward. Stop when one was found (or
// the search cannot be made), Continue to ask.
Launcher::Outcome Launcher::BringRunningGameForward(int64_t program)
{
    const QString winClass = ReadString("WinClass", kWinClassSize);
    const QString winText = ReadString("WinText", kWinTextSize);
    if (!winClass.isEmpty() && winText.isEmpty()) {
        ReadRequired("WinText", kWinTextSize);
        return Outcome::Stop;
    }
    for (const WindowInfo& window : env_.runningCopies->WindowsOfProgram(program)) {
        if (!Qualifies(window, winClass, winText))
            continue;
        Log(QStringLiteral("ShowWindow hwnd: %1 ClassName: %2\n WinText: %3\n")
                .arg(window.handle, 8, 16, QLatin1Char('0'))
                .arg(window.className, window.title));
        if (window.iconic)
            env_.runningCopies->ShowWindowNoActivate(window.handle);
        else
            env_.runningCopies->BringWindowToTop(window.handle);
        env_.runningCopies->SetForegroundWindow(window.handle);
        return Outcome::Stop;
    }
    return Outcome::Continue;
}

// A second start of the game hands the photos to the running one, which
// comes forward and opens them; that start ends at once.
bool Launcher::HandPhotosToRunningGame()
{
    const QString programName = ReadString("ProgramName", kProgramNameSize);
    if (programName.isEmpty())
        return false;
    const QString folder = GameWorkingFolder(programName, filesFolder_);
    if (!env_.game->Start(GameProgramPath(programName, filesFolder_), env_.photoArguments, folder))
        return false;
    env_.game->WaitForEnd([] {});
    return true;
}

bool Launcher::MemoryCheck()
{
    const int required = profile_.Integer(kSection, QStringLiteral("MegRequired"), 0);
    if (required <= 0)
        return true;
    const std::optional<uint64_t> available = env_.availableMemory();
    // Unknown memory is no reason to refuse the game.
    if (!available || *available >= uint64_t(required) * kBytesPerMegabyte)
        return true;
    MessageRequest warning { kMemoryText, "Information", MessageButtons::OkCancel, MessageIcon::Information,
                             MessageAnswer::Cancel };
    return Ask(warning) == MessageAnswer::Ok;
}

bool Launcher::EnterWorkingFolder()
{
    const std::optional<QString> programName = ReadRequired("ProgramName", kProgramNameSize);
    if (!programName)
        return false;
    const QString folder = GameWorkingFolder(*programName, filesFolder_);
    if (env_.setCurrentFolder(folder))
        return true;
    Ask({ QStringLiteral("Could not set cwd to %1").arg(folder).toStdString(),
          "GetPrivateProfileString",
          MessageButtons::Ok,
          MessageIcon::None,
          {} });
    return false;
}

uint32_t Launcher::ShowSplash()
{
    Log(QStringLiteral("SplashOn"));
    const uint32_t handle = env_.splash->Show();
    if (const std::optional<QString> wave = ReadRequired("SplashWaveFile", kSplashWaveFileSize))
        env_.playSound(SplashWavePath(*wave, filesFolder_));
    Log(QStringLiteral("SplashOn Exit"));
    return handle;
}

void Launcher::RunGame(uint32_t splashHandle)
{
    const QString programName = ReadString("ProgramName", kProgramNameSize);
    const QString program = GameProgramPath(programName, filesFolder_);
    const QStringList arguments = GameArguments(splashHandle) + env_.photoArguments;
    Log(QStringLiteral("WinExec"));
    if (!env_.game->Start(program, arguments, GameWorkingFolder(programName, filesFolder_))) {
        Ask({ QStringLiteral("Failed to Create Process %1\n").arg(GameCommandLine(program, arguments)).toStdString(),
              "WinExecAndWait",
              MessageButtons::Ok,
              MessageIcon::None,
              {} });
        return;
    }
    // A second launcher finds the game's windows through this value. It is
    // stored as soon as the game runs rather than at the first wake-up, so
    // there is no moment in which the game runs but cannot be found.
    env_.runningCopies->SetSharedValue(uint32_t(env_.game->ProgramId()));
    env_.game->WaitForEnd([this] { Log(QStringLiteral("WinExec Process Started")); });
    Log(QStringLiteral("Process Exited"));
}

void Launcher::ShowClosingDialog()
{
    env_.splash->Off(0);
    if (env_.closingDialog() == kVisitMaker)
        env_.openUrl(env_.makerUrl);
}

QString Launcher::ReadString(const char* key, int bufferSize) const
{
    return profile_.String(kSection, QString::fromLatin1(key), bufferSize);
}

std::optional<QString> Launcher::ReadRequired(const char* key, int bufferSize)
{
    const QString value = ReadString(key, bufferSize);
    if (!value.isEmpty())
        return value;
    Ask(Information(QStringLiteral("Failed to find \"%1\" in section \"%2\" of configuration file: %3")
                        .arg(QString::fromLatin1(key), kSection, iniPath_),
                    "GetPrivateProfileString"));
    return std::nullopt;
}

// No message is ever covered by the splash: it goes before any box shows.
MessageAnswer Launcher::Ask(const MessageRequest& request)
{
    env_.splash->Off(0);
    return env_.messageBox(request);
}

void Launcher::Log(const QString& text)
{
    if (env_.log)
        env_.log->Write(text);
}

} // namespace qm
