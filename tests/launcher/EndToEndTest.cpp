// The launcher end to end with its real windows, lock, port and process, and
// the stand-in game in place of QmPhoto. Only the message boxes and the
// closing dialog are answered by the test.
#include "LauncherTestSupport.h"
#include "launcher/QtLauncherEnvironment.h"
#include <QRegularExpression>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace qm;
using qm::test::App;
using qm::test::LineAfter;
using qm::test::WaitFor;

// Each test sets the fake game's behaviour through environment variables, which the game process
// inherits, so they must be set before RunLauncher. That call returns when the launcher is done;
// the test then compares the game's own log, the launcher's trace, and the boxes and dialogs it
// answered.
class LauncherEndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        App();
        // Ends in a slash because file names are appended to it directly.
        folder = QDir(dir.path()).absolutePath() + "/";
        gameLog = folder + "game.log";
        ASSERT_TRUE(QFile::link(QStringLiteral(QM_FAKEGAME_PROGRAM), folder + "QmPhoto"));
        // With 65535 a splash the game can reach stays up until the game's message or the closing
        // dialog. Tests that need another time write the INI again.
        WriteIni("SplashOffTime=65535\n");
        qputenv("QM_FAKEGAME_LOG", QFile::encodeName(gameLog));
        // A value left over from the surrounding shell would change the display check.
        qunsetenv("QUILTMARK_DISPLAY");
    }
    void TearDown() override
    {
        // The environment belongs to the whole test process, so a variable left here would change
        // how the game behaves in later tests.
        for (const char* name : { "QM_FAKEGAME_LOG", "QM_FAKEGAME_CLASS", "QM_FAKEGAME_TITLE",
                                  "QM_FAKEGAME_CLOSE_SPLASH_MS", "QM_FAKEGAME_QUIT_MS" })
            qunsetenv(name);
    }

    void WriteIni(const QByteArray& extra, const QString& at = {})
    {
        // The extra lines come last and so fall into the [Application] section.
        qm::test::WriteFile(at.isEmpty() ? folder + "launcher.ini" : at,
                            "[Application]\nApplicationName=Quiltmark end to end\nWinClass=frmPuzzle\n"
                            "WinText=Quiltmark\nProgramName=QmPhoto\nSplashWaveFile=Splash.wav\nMegRequired=1\n"
                                + extra);
    }

    // Runs one launcher in this process; the test answers its boxes.
    int RunLauncher(const QString& launcherPath, std::deque<MessageAnswer> answers = {})
    {
        QtLauncherEnvironment real(launcherPath, log);
        LauncherEnvironment env = real.Environment();
        // The answers are copied into the handler and used up in order. Once they run out each box
        // gets Cancel, so an unexpected box cannot keep the launcher asking.
        env.messageBox = [this, answers](const MessageRequest& request) mutable {
            boxes.push_back(request);
            if (answers.empty())
                return MessageAnswer::Cancel;
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        env.closingDialog = [this] {
            // Reads the log at the moment the dialog opens, which lets a test prove what the game
            // had already done by then.
            dialogs.push_back(qm::test::ReadLines(gameLog));
            return 2;
        };
        env.openUrl = [](const QUrl&) { ADD_FAILURE() << "nothing to open"; };
        return Launcher(env).Run({ "/Debug" });
    }

    QStringList Trace() const { return test::TraceTexts(lines); }

    QTemporaryDir dir;
    QString folder;
    QString gameLog;
    std::vector<std::string> lines;
    // Declared after lines, which it writes to, so it is destroyed before them.
    DebugLog log { [this](const std::string& line) { lines.push_back(line); } };
    std::vector<MessageRequest> boxes;
    std::vector<QStringList> dialogs; // the game's log as the dialog opened
};

TEST_F(LauncherEndToEnd, GameClosesTheSplashThenTheLauncherEndsAfterTheGame)
{
    // The splash is to go at 200 ms and the game at 1200 ms, which leaves a clear second between
    // the two events whose order is checked below.
    qputenv("QM_FAKEGAME_CLOSE_SPLASH_MS", "200");
    qputenv("QM_FAKEGAME_QUIT_MS", "1200");
    EXPECT_EQ(RunLauncher(folder + "launcher"), 0);
    EXPECT_TRUE(boxes.empty());

    const std::optional<QString> args = LineAfter(gameLog, "args ");
    ASSERT_TRUE(args.has_value());
    // The argument is the splash handle as eight hexadecimal digits after a slash; without a port
    // it is /00000000, as a later test shows.
    EXPECT_TRUE(QRegularExpression("^/[0-9a-f]{8}$").match(*args).hasMatch()) << args->toStdString();
    EXPECT_EQ(LineAfter(gameLog, "cwd "), QDir(folder).absolutePath());
    EXPECT_EQ(LineAfter(gameLog, "splash-at-start "), "present");
    EXPECT_EQ(LineAfter(gameLog, "posted "), "yes");
    EXPECT_EQ(LineAfter(gameLog, "splash-after-post "), "absent");

    // The closing dialog came once, after the game had ended.
    ASSERT_EQ(dialogs.size(), 1u);
    // The game's exit line is already in the log copied when the dialog opened, so the game had
    // ended first.
    EXPECT_TRUE(dialogs[0].contains("exit 0"));
    const QStringList trace = Trace();
    EXPECT_EQ(trace.first(), "Application Start");
    EXPECT_EQ(trace.last(), "Application Stop");
    EXPECT_LT(trace.indexOf("SplashOn"), trace.indexOf("WinExec"));
    EXPECT_LT(trace.indexOf("WinExec"), trace.indexOf("WinExec Process Started"));
    EXPECT_LT(trace.indexOf("SplashOff"), trace.indexOf("Process Exited"));
    // The launcher changes the working directory of this whole process and leaves it changed, so
    // later code must not count on relative paths.
    EXPECT_EQ(QDir::currentPath(), QDir(folder).absolutePath());
}

TEST_F(LauncherEndToEnd, SplashOffTimeZeroClosesTheSplashAtOnce)
{
    WriteIni("SplashOffTime=0\n");
    qputenv("QM_FAKEGAME_QUIT_MS", "300");
    EXPECT_EQ(RunLauncher(folder + "launcher"), 0);
    EXPECT_EQ(LineAfter(gameLog, "splash-at-start "), "absent");
    // Here the splash goes before the game is even started, the reverse of the order in the other
    // runs.
    EXPECT_LT(Trace().indexOf("SplashOff"), Trace().indexOf("WinExec"));
}

TEST_F(LauncherEndToEnd, SplashStaysUpWithoutTheGamesMessage)
{
    // No close time is set, so the game never asks for the splash to go.
    qputenv("QM_FAKEGAME_QUIT_MS", "300");
    EXPECT_EQ(RunLauncher(folder + "launcher"), 0);
    EXPECT_EQ(LineAfter(gameLog, "splash-at-start "), "present");
    // Only the closing dialog took it down.
    EXPECT_EQ(Trace().count("SplashOff"), 1);
    EXPECT_GT(Trace().indexOf("SplashOff"), Trace().indexOf("Process Exited"));
}

// Without XDG_RUNTIME_DIR the runtime folder is made in the temporary
// folder; one found there already open to others is not trusted: launcher
// and game run without the port, and the splash, which the game cannot reach,
// still goes before the game ends.
TEST_F(LauncherEndToEnd, UntrustedFallbackFolderRunsWithoutThePortAndTheSplashStillGoes)
{
    QTemporaryDir temp;
    // The name must match the fallback folder the launcher picks, which carries the effective user
    // ID.
    const QString planted = temp.path() + QString("/quiltmark-%1").arg(::geteuid());
    ASSERT_TRUE(QDir().mkdir(planted));
    // mkdir's permissions depend on the umask, so the mode is set explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0755), 0);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    // The game outlives the splash's own limit by 1500 ms. Were it to end sooner, the closing
    // dialog would take the splash down and the order checked below would be reversed.
    qputenv("QM_FAKEGAME_QUIT_MS", QByteArray::number(SplashController::kUnreachableMs + 1500));
    const int result = RunLauncher(folder + "launcher");
    // Restored right after the run and before any assertion, so a failed ASSERT cannot leave the
    // temporary folder in force.
    qputenv("XDG_RUNTIME_DIR", runtime);
    if (tmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmp);

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(LineAfter(gameLog, "args "), "/00000000") << "no splash handle the game could reach";
    const QStringList trace = Trace();
    EXPECT_LT(trace.indexOf("SplashOff"), trace.indexOf("Process Exited"));
    EXPECT_EQ(dialogs.size(), 1u);
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(planted).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "the folder is refused, not taken over";
    // System entries have to be asked for, or a socket left in the folder would not be listed.
    EXPECT_TRUE(QDir(planted).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(LauncherEndToEnd, MissingGameIsReportedAndTheDialogStillFollows)
{
    WriteIni("", folder + "launcher.ini");
    // Removes only the link, not the fake game it points to.
    QFile::remove(folder + "QmPhoto");
    EXPECT_EQ(RunLauncher(folder + "launcher"), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "WinExecAndWait");
    // Only the beginning is compared, because the splash handle after the slash differs from run
    // to run.
    EXPECT_TRUE(QString::fromStdString(boxes[0].text).startsWith("Failed to Create Process " + folder + "QmPhoto /"));
    EXPECT_EQ(dialogs.size(), 1u);
}

TEST_F(LauncherEndToEnd, SecondLauncherBringsTheRunningGameForwardAndEnds)
{
    qputenv("QM_FAKEGAME_CLASS", "frmPuzzle");
    // The INI's WinText is only "Quiltmark", so the window is found although its title goes on
    // after that.
    qputenv("QM_FAKEGAME_TITLE", "Quiltmark: Test Album - A Picture");
    qputenv("QM_FAKEGAME_CLOSE_SPLASH_MS", "0");
    // The second launcher is the real program, in a folder with its own INI.
    QTemporaryDir secondDir;
    const QString second = secondDir.filePath("launcher");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_LAUNCHER_PROGRAM), second));
    WriteIni("", secondDir.filePath("launcher.ini"));

    int secondExit = -1;
    QString secondTrace;
    QTimer driver;
    driver.setInterval(50);
    // RunLauncher blocks below, so this runs from the first launcher's event loop. It polls until
    // the game has both opened its window and dealt with the splash, so the second launcher meets
    // a settled game.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (!LineAfter(gameLog, "window ") || !LineAfter(gameLog, "splash-after-post "))
            return;
        // Stopped first, so that the second launcher is started only once.
        driver.stop();
        QProcess launcher;
        launcher.start(second, { "/Debug" });
        // The first launcher stands still during this wait, which is harmless as the second is a
        // process of its own. After 20 seconds it is killed, secondExit stays -1 and the check
        // below fails instead of hanging.
        if (launcher.waitForFinished(20000))
            secondExit = launcher.exitCode();
        else
            launcher.kill();
        secondTrace = QString::fromUtf8(launcher.readAllStandardError());
        // Now end the game through its window, as the player would.
        const uint32_t window = LineAfter(gameLog, "window ")->toUInt(nullptr, 16);
        // No quit time was set for this game, so this message is what ends it and lets RunLauncher
        // return.
        WindowPort::PostMessage(window, 16, 0, 0);
    });
    driver.start();
    EXPECT_EQ(RunLauncher(folder + "launcher"), 0);

    EXPECT_EQ(secondExit, 1);
    const QStringList requests = qm::test::ReadLines(gameLog).filter("request ");
    // Compares the complete list: one raise, then one activate, and no other request.
    EXPECT_EQ(requests, (QStringList { "request raise", "request activate" }));
    EXPECT_TRUE(secondTrace.contains("ShowWindow hwnd: " + *LineAfter(gameLog, "window ")
                                     + " ClassName: frmPuzzle\n WinText: Quiltmark: Test Album - A Picture"))
        << secondTrace.toStdString();
    EXPECT_FALSE(secondTrace.contains("SplashOn")) << "the second launcher shows nothing";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LauncherEndToEnd, WithoutAGameWindowTheSecondLauncherAsksAndRetries)
{
    // The second launcher starts at 200 ms and the game lasts until 1500 ms, so the first still
    // holds the lock throughout. No window class or title is set, so there is nothing to bring
    // forward.
    qputenv("QM_FAKEGAME_QUIT_MS", "1500");
    std::vector<MessageRequest> secondBoxes;
    int secondExit = -1;
    QTimer::singleShot(200, [&] {
        // A second launcher in this process: the lock is a separate open
        // file, so it is refused as another program's would be.
        DebugLog secondLog;
        QtLauncherEnvironment real(folder + "launcher", secondLog);
        LauncherEnvironment env = real.Environment();
        // Retry makes it try the lock again, which is still held, hence a second box; Cancel then
        // ends it with 1. The queue must hold one answer for each box.
        std::deque<MessageAnswer> answers { MessageAnswer::Retry, MessageAnswer::Cancel };
        env.messageBox = [&](const MessageRequest& request) {
            secondBoxes.push_back(request);
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        env.closingDialog = [] {
            ADD_FAILURE() << "the second launcher must not get this far";
            return 2;
        };
        secondExit = Launcher(env).Run({});
    });
    EXPECT_EQ(RunLauncher(folder + "launcher"), 0);
    EXPECT_EQ(secondExit, 1);
    ASSERT_EQ(secondBoxes.size(), 2u);
    for (const MessageRequest& box : secondBoxes) {
        EXPECT_EQ(box.text, "Quiltmark end to end is already running.\nWould you like to try running it anyway ?");
        EXPECT_EQ(box.caption, "Error");
    }
}

TEST_F(LauncherEndToEnd, SixteenColourDisplayStopsTheRealLauncher)
{
    qputenv("QUILTMARK_DISPLAY", "4");
    EXPECT_EQ(RunLauncher(folder + "launcher"), 1);
    // Cleared before the assertions, so a failed one cannot pass the setting on to later tests.
    qunsetenv("QUILTMARK_DISPLAY");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Information");
    // The game creates this file, so its absence shows that the game was never started.
    EXPECT_FALSE(QFile::exists(gameLog));
}

TEST_F(LauncherEndToEnd, MemoryRequirementAboveTheMachineIsWarned)
{
    // Written in full rather than through WriteIni, which would already have put MegRequired=1 in
    // the section. Two thousand million megabytes is about two petabytes, more than the machine
    // can offer.
    qm::test::WriteFile(folder + "launcher.ini",
                        "[Application]\nApplicationName=Quiltmark memory\nProgramName=QmPhoto\n"
                        "SplashWaveFile=Splash.wav\nMegRequired=2000000000\n");
    EXPECT_EQ(RunLauncher(folder + "launcher", { MessageAnswer::Cancel }), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, MessageButtons::OkCancel);
    EXPECT_FALSE(QFile::exists(gameLog));
}

} // namespace
