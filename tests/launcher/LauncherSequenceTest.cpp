// The launcher's main sequence against recording fakes: every check's
// message, caption, icon, buttons and result, the order of the steps, and
// what the game is given.
#include "QtPrinters.h"
#include "launcher/Launcher.h"
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

using namespace qm;

// The hex digits come back in the game's first argument, "/1234abcd", which shows that the handle
// was passed on unchanged.
constexpr uint32_t kSplashHandle = 0x1234abcd;
// In the event list this id appears in decimal, as in "shared 4242" and "windows of 4242".
constexpr int64_t kGameId = 4242;

using Events = std::vector<std::string>;

// Every fake writes into the one event list of the test, so the order of steps can be compared
// across splash, locks, windows and game.
class FakeSplash : public Splash {
public:
    explicit FakeSplash(Events& events) : events_(events) {}
    uint32_t Show() override
    {
        events_.push_back("splash.show");
        // The handle is given out once; a second Show would return 0.
        return std::exchange(handle_, 0);
    }
    void Off(int milliseconds) override { events_.push_back("splash.off " + std::to_string(milliseconds)); }

private:
    Events& events_;
    uint32_t handle_ = kSplashHandle;
};

// The tests set its public fields before a run to describe what other copies and windows exist.
class FakeCopies : public RunningCopies {
public:
    explicit FakeCopies(Events& events) : events_(events) {}
    InstanceLock::State TryLock(const QString& name) override
    {
        events_.push_back("lock " + name.toStdString());
        if (lockAnswers.empty())
            return InstanceLock::State::Acquired;
        // Each try uses up one answer. With none left the lock is free, so a test that sets no
        // answers describes a launcher that is alone.
        const InstanceLock::State answer = lockAnswers.front();
        lockAnswers.pop_front();
        return answer;
    }
    uint32_t SharedValue() override { return shared; }
    // The value is kept as well as recorded, so a later run in the same test reads what an earlier
    // one wrote.
    void SetSharedValue(uint32_t value) override
    {
        events_.push_back("shared " + std::to_string(value));
        shared = value;
    }
    std::vector<WindowInfo> WindowsOfProgram(int64_t programId) override
    {
        events_.push_back("windows of " + std::to_string(programId));
        // Windows are handed out for the one matching program id only. A launcher that asks with
        // another id finds none, even if the test has set some.
        return programId == windowsProgram ? windows : std::vector<WindowInfo> {};
    }
    void ShowWindowNoActivate(uint32_t handle) override { events_.push_back("restore " + std::to_string(handle)); }
    void BringWindowToTop(uint32_t handle) override { events_.push_back("raise " + std::to_string(handle)); }
    void SetForegroundWindow(uint32_t handle) override { events_.push_back("activate " + std::to_string(handle)); }
    // This question leaves no event, so tests can judge it only by what the launcher does next.
    std::optional<int64_t> RunningGame() override { return runningGame; }

    std::deque<InstanceLock::State> lockAnswers;
    uint32_t shared = 0;
    int64_t windowsProgram = 0;
    std::vector<WindowInfo> windows;
    std::optional<int64_t> runningGame; // a game started without a launcher

private:
    Events& events_;
};

// Start keeps what it was given even when it is set to fail, so tests can check the call in both
// cases.
class FakeGame : public GameRunner {
public:
    explicit FakeGame(Events& events) : events_(events) {}
    bool Start(const QString& program_, const QStringList& arguments_, const QString& folder_) override
    {
        events_.push_back("game.start");
        program = program_;
        arguments = arguments_;
        folder = folder_;
        return starts;
    }
    int64_t ProgramId() const override { return kGameId; }
    // Waking twice before the end makes the launcher's callback prove that it can be called
    // repeatedly. The end is recorded last, so "game.ended" marks the moment the wait returns.
    void WaitForEnd(const std::function<void()>& wake) override
    {
        wake();
        wake();
        events_.push_back("game.ended");
    }

    bool starts = true;
    QString program;
    QStringList arguments;
    QString folder;

private:
    Events& events_;
};

// The constructor leaves a launcher that runs through without a message: 32-bit colour, ample
// memory, a free lock and a full INI file. Each test changes just what it is about and then calls
// Run.
class LauncherSequence : public testing::Test {
protected:
    LauncherSequence()
        : splash(events),
          copies(events),
          game(events),
          log([this](const std::string& line) { logLines.push_back(line); })
    {
        // The closing slash lets the tests append file names directly, and it is also the form in
        // which the launcher passes folders on.
        folder = QDir(dir.path()).absolutePath() + "/";
        WriteIni("ApplicationName=Quiltmark\nWinClass=frmPuzzle\nWinText=Quiltmark\nProgramName=QmPhoto\n"
                 "SplashWaveFile=Splash.wav\nMegRequired=64\n");
    }

    // The old file is replaced as a whole and the section line is added here. Callers pass keys
    // only and must name every key they still need.
    void WriteIni(const QByteArray& keys)
    {
        QFile file(folder + "launcher.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Application]\n" + keys);
    }

    // The callbacks read the fixture's fields when they are called, but launcherPath and
    // photoArguments are filled in now. A test has to set photoArguments before it calls
    // Environment or Run.
    LauncherEnvironment Environment()
    {
        LauncherEnvironment env;
        env.launcherPath = folder + "launcher";
        env.displayBitsPerPixel = [this] { return displayBits; };
        env.availableMemory = [this] { return memory; };
        env.setCurrentFolder = [this](const QString& path) {
            events.push_back("cd " + path.toStdString());
            return folderExists;
        };
        env.playSound = [this](const QString& path) { events.push_back("sound " + path.toStdString()); };
        env.closingDialog = [this] {
            // The check comes before the event is added, because it looks at the last entry of the
            // list.
            CheckSplashIsOff("dialog");
            events.push_back("dialog");
            return dialogAnswer;
        };
        env.openUrl = [this](const QUrl& url) { events.push_back("open " + url.toString().toStdString()); };
        env.messageBox = [this](const MessageRequest& request) {
            CheckSplashIsOff(request.caption);
            events.push_back("box " + request.caption);
            boxes.push_back(request);
            // A test that queues no answer gets the request's own default, or Ok when there is
            // none. For the already-running question that is Cancel, so such a run ends instead of
            // asking again without end.
            if (answers.empty())
                return request.defaultAnswer.value_or(MessageAnswer::Ok);
            const MessageAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        };
        env.runningCopies = &copies;
        env.splash = &splash;
        env.game = &game;
        env.log = &log;
        env.makerUrl = QUrl("https://maker.example/");
        env.photoArguments = photoArguments;
        return env;
    }

    // No message box and no dialog may ever show under the splash.
    void CheckSplashIsOff(const std::string& what)
    {
        ASSERT_FALSE(events.empty()) << what;
        // The last event has to be the closing itself, so nothing recorded may come between it and
        // the message. This also holds for messages that come before the splash was ever shown:
        // the launcher closes it then too.
        EXPECT_EQ(events.back(), "splash.off 0") << what << " came without closing the splash first";
    }

    // Each call makes a new Launcher, but events, boxes and the state of the fakes carry over from
    // one call to the next.
    int Run(const QStringList& arguments = {}) { return Launcher(Environment()).Run(arguments); }

    // The whole text must be equal; for the start of an event the tests use rfind at position 0.
    bool Happened(const std::string& event) const
    {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // Gives the first place of the event, or the size of the list when it is missing. Position(a)
    // < Position(b) therefore proves that a happened, but also holds when b did not. Use Happened
    // where b matters.
    size_t Position(const std::string& event) const
    {
        return size_t(std::find(events.begin(), events.end(), event) - events.begin());
    }

    QTemporaryDir dir;
    QString folder;
    // This must stay declared before the fakes, since their constructors take a reference to it
    // and members are built in this order.
    Events events;
    FakeSplash splash;
    FakeCopies copies;
    FakeGame game;
    std::vector<std::string> logLines;
    DebugLog log;
    int displayBits = 32;
    // 8 GiB, far above the 64 MB that the standard INI file asks for.
    std::optional<uint64_t> memory = uint64_t(8) << 30;
    bool folderExists = true;
    int dialogAnswer = 2;
    std::deque<MessageAnswer> answers;
    std::vector<MessageRequest> boxes;
    QStringList photoArguments;
};

// ---- colour check -------------------------------------------------------

TEST_F(LauncherSequence, SixteenColoursStopBeforeTheConfigurationIsRead)
{
    displayBits = 4;
    // With the file gone, reading it first would bring up the missing-file message. The single
    // colour message thus shows which check comes first.
    QFile::remove(folder + "launcher.ini");
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              "This application was designed for 256 color mode or better.\n"
              "Please use the Display Settings to change to 256 Color,\n"
              "High Color or True Color.");
    EXPECT_EQ(boxes[0].caption, "Information");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    EXPECT_EQ(boxes[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(Happened("splash.show"));
}

TEST_F(LauncherSequence, TwoHundredFiftySixColoursAreEnough)
{
    // 8 bits give 256 colours, the lowest depth that passes; the 4 bits above give 16.
    displayBits = 8;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(boxes.empty());
}

// ---- configuration file ---------------------------------------------------

TEST_F(LauncherSequence, MissingConfigurationFileIsReported)
{
    QFile::remove(folder + "launcher.ini");
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    // The message names the file beside the launcher, which is the place taken when no INI file
    // exists at all.
    EXPECT_EQ(QString::fromStdString(boxes[0].text), "Failed to find configuration file: " + folder + "launcher.ini");
    EXPECT_EQ(boxes[0].caption, "GetIniFileName");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
}

TEST_F(LauncherSequence, LauncherNameOfTwoCharactersGivesUpSilently)
{
    // Run would build a fresh environment with the usual path, so the changed one goes to a
    // Launcher directly.
    LauncherEnvironment env = Environment();
    env.launcherPath = "/a";
    EXPECT_EQ(Launcher(env).Run({}), 1);
    EXPECT_TRUE(boxes.empty());
}

struct MissingKeyCase {
    const char* key;
    int result;
    bool gameStarts;
};

// The case values come through WithParamInterface because the fixture already derives from
// testing::Test.
class LauncherMissingKey : public LauncherSequence, public testing::WithParamInterface<MissingKeyCase> {};

TEST_P(LauncherMissingKey, IsReportedWithItsResult)
{
    QByteArray keys = "ApplicationName=Quiltmark\nWinClass=frmPuzzle\nWinText=Quiltmark\nProgramName=QmPhoto\n"
                      "SplashWaveFile=Splash.wav\n";
    // The key is renamed, not removed, so the file keeps its lines and just this one name cannot
    // be found. The list also lacks MegRequired, and the single box expected below shows that its
    // absence is not reported.
    keys.replace(QByteArray(GetParam().key) + "=", "Unrelated=");
    WriteIni(keys);
    EXPECT_EQ(Run(), GetParam().result);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes[0].text),
              QString("Failed to find \"%1\" in section \"Application\" of configuration file: %2launcher.ini")
                  .arg(GetParam().key, folder));
    EXPECT_EQ(boxes[0].caption, "GetPrivateProfileString");
    // A missing key can be reported and still not be fatal: without SplashWaveFile the game starts
    // and the result is 0.
    EXPECT_EQ(Happened("game.start"), GetParam().gameStarts);
}

INSTANTIATE_TEST_SUITE_P(Keys, LauncherMissingKey,
                         testing::Values(MissingKeyCase { "ApplicationName", 1, false },
                                         MissingKeyCase { "ProgramName", 1, false },
                                         // no sound, but the game still runs
                                         MissingKeyCase { "SplashWaveFile", 0, true }),
                         [](const testing::TestParamInfo<MissingKeyCase>& info) { return info.param.key; });

// WinClass and WinText are missing here too, which does no harm as long as no other copy is found.
TEST_F(LauncherSequence, MissingSplashWaveFilePlaysNoSound)
{
    WriteIni("ApplicationName=Quiltmark\nProgramName=QmPhoto\n");
    EXPECT_EQ(Run(), 0);
    for (const std::string& event : events)
        EXPECT_NE(event.rfind("sound", 0), 0u) << event;
}

// The folder is entered before the splash is shown, so a failure leaves no splash behind. The fake
// records the attempt and then answers false.
TEST_F(LauncherSequence, FolderThatCannotBeEnteredIsReported)
{
    folderExists = false;
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(QString::fromStdString(boxes[0].text), "Could not set cwd to " + folder);
    EXPECT_EQ(boxes[0].caption, "GetPrivateProfileString");
    EXPECT_FALSE(Happened("splash.show"));
}

// ---- memory check ---------------------------------------------------------

struct MemoryCase {
    const char* name;
    int megRequired;
    std::optional<uint64_t> available;
    std::optional<MessageAnswer> answer; // unset: no warning expected
    int result;
};

class LauncherMemory : public LauncherSequence, public testing::WithParamInterface<MemoryCase> {};

// The queued answer decides the result: Ok goes on to the game and gives 0, Cancel ends with 1.
// Without an expected answer no box may appear at all.
TEST_P(LauncherMemory, WarnsWhenMemoryAndSwapFallShort)
{
    const MemoryCase& c = GetParam();
    WriteIni("ApplicationName=Quiltmark\nProgramName=QmPhoto\nSplashWaveFile=Splash.wav\nMegRequired="
             + QByteArray::number(c.megRequired) + "\n");
    memory = c.available;
    if (c.answer)
        answers.push_back(*c.answer);
    EXPECT_EQ(Run(), c.result);
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
        EXPECT_EQ(boxes[0].text,
                  "There are currently not enough system resources to run this application reliably.\n"
                  "Tip: To free system resources you can:\n"
                  "\tExit other application(s)\n"
                  "\tEmpty Recycle Bin\n"
                  "\tFree up disk space\n"
                  "Please consult your system help for additional tips on making more memory "
                  "available.\n"
                  "Select OK to run this application anyway or Cancel to exit.");
        EXPECT_EQ(boxes[0].caption, "Information");
        EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
        EXPECT_EQ(boxes[0].buttons, MessageButtons::OkCancel);
        // Cancel is the default, so a message that is merely dismissed does not start the game.
        EXPECT_EQ(boxes[0].defaultAnswer, MessageAnswer::Cancel);
    }
}

constexpr uint64_t kMeg = 1048576;

// The limit itself is enough: 100 MB are 104857600 bytes, and a single byte less brings the
// warning. 2000000000 MB fits an int, but in bytes it needs 64 bits; a narrower product could wrap
// and miss the shortage. Zero, a negative requirement and unknown memory all skip the warning.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherMemory,
    testing::Values(MemoryCase { "NoRequirement", 0, 1, std::nullopt, 0 },
                    MemoryCase { "Enough", 100, 100 * kMeg, std::nullopt, 0 },
                    MemoryCase { "ShortAndGoOn", 100, 100 * kMeg - 1, MessageAnswer::Ok, 0 },
                    MemoryCase { "ShortAndCancel", 100, 50 * kMeg, MessageAnswer::Cancel, 1 },
                    MemoryCase { "AboveWhatAnyMachineHas", 2000000000, 8 * kMeg * 1024, MessageAnswer::Cancel, 1 },
                    MemoryCase { "UnknownMemoryIsNoReasonToStop", 100, std::nullopt, std::nullopt, 0 },
                    MemoryCase { "NegativeMeansNoCheck", -5, 1, std::nullopt, 0 }),
    [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// ---- single instance -------------------------------------------------------

WindowInfo GameWindow(uint32_t handle, const char* className, const char* title, bool iconic = false)
{
    // Every window belongs to the game's id, so class, title and minimised state are all that tell
    // them apart.
    return { handle, kGameId, className, title, iconic };
}

// The way to the window is: the lock is held, the shared value names the game's id, and the
// windows of that id are searched. Window 7 has the right title but the wrong class, so 9 is
// taken.
TEST_F(LauncherSequence, RunningGameIsBroughtForwardAndTheLauncherEnds)
{
    copies.lockAnswers = { InstanceLock::State::HeldElsewhere };
    copies.shared = uint32_t(kGameId);
    copies.windowsProgram = kGameId;
    copies.windows = { GameWindow(7, "Other", "Quiltmark"), GameWindow(9, "FRMPUZZLE", "Quiltmark: Album - Title") };
    EXPECT_EQ(Run({ "/Debug" }), 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Happened("windows of 4242"));
    EXPECT_LT(Position("raise 9"), Position("activate 9"));
    // Restoring is for minimised windows; one that is open is raised instead.
    EXPECT_FALSE(Happened("restore 9"));
    EXPECT_FALSE(Happened("splash.show"));
    const auto found = std::find_if(logLines.begin(), logLines.end(), [](const std::string& line) {
        return line.find("ShowWindow") != std::string::npos;
    });
    ASSERT_NE(found, logLines.end());
    // The handle is written with eight hex digits, 9 as 00000009. The class is the one the window
    // reports, in its own spelling, not the one from the INI file.
    EXPECT_TRUE(QRegularExpression("^CurrentTime: \\d{8} ShowWindow hwnd: 00000009 ClassName: FRMPUZZLE\\n WinText: "
                                   "Quiltmark: Album - Title\\n\\n$")
                    .match(QString::fromStdString(*found))
                    .hasMatch())
        << *found;
}

TEST_F(LauncherSequence, MinimisedGameIsShownWithoutActivationThenMadeForeground)
{
    copies.lockAnswers = { InstanceLock::State::HeldElsewhere };
    copies.shared = uint32_t(kGameId);
    copies.windowsProgram = kGameId;
    copies.windows = { GameWindow(9, "frmPuzzle", "Quiltmark", true) };
    EXPECT_EQ(Run(), 1);
    // The restore step does not activate the window, so the foreground call has to follow it.
    EXPECT_LT(Position("restore 9"), Position("activate 9"));
    EXPECT_FALSE(Happened("raise 9"));
}

struct QualifyCase {
    const char* name;
    const char* winClass;
    const char* winText;
    const char* windowClass;
    const char* title;
    bool qualifies;
};

class LauncherWindowSearch : public LauncherSequence, public testing::WithParamInterface<QualifyCase> {};

TEST_P(LauncherWindowSearch, WindowQualifiesByClassAndTitle)
{
    const QualifyCase& c = GetParam();
    // An empty winClass leaves the key out altogether, which is a different case from a key with
    // another class.
    QByteArray keys = "ApplicationName=Quiltmark\nProgramName=QmPhoto\n";
    if (*c.winClass)
        keys += QByteArray("WinClass=") + c.winClass + "\n";
    keys += QByteArray("WinText=") + c.winText + "\n";
    WriteIni(keys);
    copies.lockAnswers = { InstanceLock::State::HeldElsewhere };
    copies.shared = uint32_t(kGameId);
    copies.windowsProgram = kGameId;
    copies.windows = { GameWindow(5, c.windowClass, c.title) };
    EXPECT_EQ(Run(), 1);
    // The result is 1 either way, so only the activation and the number of boxes tell whether the
    // window was accepted.
    EXPECT_EQ(Happened("activate 5"), c.qualifies);
    // A window that does not qualify leaves the already-running question.
    EXPECT_EQ(boxes.size(), c.qualifies ? 0u : 1u);
}

// The class must match without regard to case, and the title must contain the text with regard to
// case. An empty title passes although it contains nothing. Without WinClass nothing passes, not
// even a window whose class is empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, LauncherWindowSearch,
    testing::Values(QualifyCase { "ExactMatch", "frmPuzzle", "Quiltmark", "frmPuzzle", "Quiltmark", true },
                    QualifyCase { "ClassIgnoresCase", "frmPuzzle", "Quiltmark", "FrmPuzzle", "Quiltmark", true },
                    QualifyCase { "TitleContainsText", "frmPuzzle", "Quiltmark", "frmPuzzle", "My Quiltmark game",
                                  true },
                    QualifyCase { "EmptyTitleQualifies", "frmPuzzle", "Quiltmark", "frmPuzzle", "", true },
                    QualifyCase { "TitleIsCaseSensitive", "frmPuzzle", "Quiltmark", "frmPuzzle", "QUILTMARK", false },
                    QualifyCase { "OtherClass", "frmPuzzle", "Quiltmark", "frmAbout", "Quiltmark", false },
                    QualifyCase { "NoWinClassNothingQualifies", "", "Quiltmark", "", "Quiltmark", false }),
    [](const testing::TestParamInfo<QualifyCase>& info) { return info.param.name; });

TEST_F(LauncherSequence, NoGameWindowAsksWhetherToRunAnyway)
{
    copies.lockAnswers = { InstanceLock::State::HeldElsewhere };
    answers = { MessageAnswer::Cancel };
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Quiltmark is already running.\nWould you like to try running it anyway ?");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].icon, MessageIcon::Information);
    // The question is put as Retry or Cancel, because going on means trying the lock once more,
    // not passing over it.
    EXPECT_EQ(boxes[0].buttons, MessageButtons::RetryCancel);
    EXPECT_EQ(boxes[0].defaultAnswer, MessageAnswer::Cancel);
    EXPECT_FALSE(Happened("splash.show"));
}

TEST_F(LauncherSequence, RetryTriesTheLockAgainAndGoesOnOnceItIsFree)
{
    // Two refusals bring two questions, and the third try gets the lock without a further one.
    copies.lockAnswers = { InstanceLock::State::HeldElsewhere, InstanceLock::State::HeldElsewhere,
                           InstanceLock::State::Acquired };
    answers = { MessageAnswer::Retry, MessageAnswer::Retry };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "lock Quiltmark"), 3);
    EXPECT_TRUE(Happened("game.start"));
}

// Unavailable differs from HeldElsewhere: nothing shows that another copy runs, so neither a
// search nor a question follows.
TEST_F(LauncherSequence, LockThatCannotBeMadeDoesNotStopTheGame)
{
    copies.lockAnswers = { InstanceLock::State::Unavailable };
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Happened("windows of 0"));
}

// A game started without a launcher holds only the game's own lock: the
// launcher treats it as the game a first launcher started.
TEST_F(LauncherSequence, GameStartedWithoutALauncherIsBroughtForward)
{
    // Both answers let the launcher itself go on, so it is the running game alone that stops it.
    // The events are cleared for each round, or the positions found in the second would be those
    // of the first.
    for (const InstanceLock::State own : { InstanceLock::State::Acquired, InstanceLock::State::Unavailable }) {
        events.clear();
        copies.lockAnswers = { own };
        copies.runningGame = kGameId;
        copies.windowsProgram = kGameId;
        copies.windows = { GameWindow(9, "frmPuzzle", "Quiltmark") };
        EXPECT_EQ(Run(), 1);
        EXPECT_LT(Position("raise 9"), Position("activate 9"));
        EXPECT_FALSE(Happened("splash.show"));
        EXPECT_FALSE(Happened("game.start"));
    }
    // Boxes are not cleared between the rounds, so this one check covers both.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LauncherSequence, GameStartedWithoutALauncherWhoseWindowIsNotUpYetAsks)
{
    // The launcher's own lock is free here, as no answer is queued. The running game alone leads
    // to the same question as a held lock.
    copies.runningGame = kGameId;
    answers = { MessageAnswer::Cancel };
    EXPECT_EQ(Run(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Quiltmark is already running.\nWould you like to try running it anyway ?");
    EXPECT_FALSE(Happened("game.start"));
}

TEST_F(LauncherSequence, MissingWinTextIsReportedWhenTheSearchNeedsIt)
{
    WriteIni("ApplicationName=Quiltmark\nWinClass=frmPuzzle\nProgramName=QmPhoto\nSplashWaveFile=Splash.wav\n");
    // The first run also leaves 4242 as the shared value, which the second run then finds beside
    // the held lock.
    EXPECT_EQ(Run(), 0) << "not needed while no other copy runs";
    EXPECT_TRUE(boxes.empty());

    copies.lockAnswers = { InstanceLock::State::HeldElsewhere };
    EXPECT_EQ(Run(), 1);
    // The single box is the one about the key; the already-running question must not be added to
    // it.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("\"WinText\""), std::string::npos);
}

// ---- splash, game and closing dialog -------------------------------------------

TEST_F(LauncherSequence, GameGetsItsProgramFolderAndTheSplashHandle)
{
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(game.program, folder + "QmPhoto");
    // The splash's handle travels as text, in eight hex digits after a slash, so that the game can
    // tell which window it is.
    EXPECT_EQ(game.arguments, QStringList { "/1234abcd" });
    EXPECT_EQ(game.folder, folder);
    EXPECT_TRUE(Happened("cd " + folder.toStdString()));
    EXPECT_TRUE(Happened("sound " + folder.toStdString() + "Splash.wav"));
    // The game can be found by a second launcher as soon as it runs.
    EXPECT_TRUE(Happened("shared 4242"));
    EXPECT_LT(Position("splash.show"), Position("game.start"));
    // The id can be shared only once the game has started, since there is none before.
    EXPECT_LT(Position("game.start"), Position("shared 4242"));
    EXPECT_LT(Position("game.ended"), Position("dialog"));
}

TEST_F(LauncherSequence, PhotosGoToTheGameAfterTheSplashHandle)
{
    photoArguments = { "--pieces", "300", "/photos/front.jpg" };
    EXPECT_EQ(Run(), 0);
    // The handle stays first and the photo arguments follow unchanged and in their order, options
    // included.
    EXPECT_EQ(game.arguments, (QStringList { "/1234abcd", "--pieces", "300", "/photos/front.jpg" }));
    EXPECT_LT(Position("game.ended"), Position("dialog"));
}

// A second start of the game hands the photos to the running one and ends;
// no splash, no message, no closing dialog.
TEST_F(LauncherSequence, PhotosForARunningGameAreHandedOverByASecondStartOfTheGame)
{
    copies.lockAnswers = { InstanceLock::State::HeldElsewhere };
    copies.shared = uint32_t(kGameId);
    copies.windowsProgram = kGameId;
    copies.windows = { GameWindow(9, "frmPuzzle", "Quiltmark") };
    photoArguments = { "--size", "huge", "/photos/front.jpg", "/photos/back.jpg" };
    // Handing over counts as success and gives 0, while bringing a game forward gives 1.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(game.program, folder + "QmPhoto");
    // There is no splash handle in front this time, because no splash was shown.
    EXPECT_EQ(game.arguments, photoArguments);
    EXPECT_EQ(game.folder, folder);
    EXPECT_TRUE(Happened("game.ended"));
    EXPECT_TRUE(boxes.empty());
    // The shared value must go on naming the game that was already running, not the short-lived
    // second start.
    for (const char* absent : { "splash.show", "dialog", "raise 9", "shared 4242" })
        EXPECT_FALSE(Happened(absent)) << absent;
}

// When that start fails, the running game still comes forward, as without photos.
TEST_F(LauncherSequence, HandOverThatCannotStartBringsTheGameForward)
{
    copies.runningGame = kGameId;
    copies.windowsProgram = kGameId;
    copies.windows = { GameWindow(9, "frmPuzzle", "Quiltmark") };
    game.starts = false;
    photoArguments = { "/photos/front.jpg" };
    // The result is that of bringing the game forward. The failed start is tried first, and its
    // event is recorded although it returned false.
    EXPECT_EQ(Run(), 1);
    EXPECT_LT(Position("game.start"), Position("raise 9"));
    EXPECT_FALSE(Happened("dialog"));
}

TEST_F(LauncherSequence, AbsoluteProgramNameRunsFromItsOwnFolder)
{
    WriteIni("ApplicationName=Quiltmark\nProgramName=/usr/games/QmPhoto\nSplashWaveFile=/usr/share/q/Splash.wav\n");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(game.program, "/usr/games/QmPhoto");
    // The program's own folder becomes both the current folder and the one given to the game, in
    // place of the launcher's.
    EXPECT_EQ(game.folder, "/usr/games/");
    EXPECT_TRUE(Happened("cd /usr/games/"));
    EXPECT_TRUE(Happened("sound /usr/share/q/Splash.wav"));
}

// Installed, the launcher is bin/quiltmark and its INI file, with the splash
// sound, is in the data folder: relative names start from there.
TEST_F(LauncherSequence, InstalledLauncherTakesRelativeNamesFromItsIniFilesFolder)
{
    const QString data = folder + "share/quiltmark/";
    ASSERT_TRUE(QDir().mkpath(data) && QDir().mkpath(folder + "bin"));
    // Environment sets the usual path, so the installed one has to be put in afterwards.
    LauncherEnvironment env = Environment();
    env.launcherPath = folder + "bin/quiltmark";
    WriteIni("ApplicationName=Quiltmark\nProgramName=../../lib/quiltmark/QmPhoto\nSplashWaveFile=Splash.wav\n");
    // WriteIni writes beside the fixture's launcher, so the file is moved and renamed after
    // bin/quiltmark. Nothing lies in bin/, which leaves the data folder as the only place to find
    // it.
    ASSERT_TRUE(QFile::rename(folder + "launcher.ini", data + "quiltmark.ini"));
    EXPECT_EQ(Launcher(env).Run({}), 0);
    EXPECT_TRUE(boxes.empty());
    // The program's path is joined but not tidied, so the ".." parts stay in it.
    EXPECT_EQ(game.program, data + "../../lib/quiltmark/QmPhoto");
    EXPECT_EQ(game.folder, data);
    EXPECT_TRUE(Happened("sound " + data.toStdString() + "Splash.wav"));
}

struct SplashOffCase {
    const char* name;
    const char* value;    // nullptr: key absent
    const char* expected; // the splash-off call before the game starts, "" for none
};

class LauncherSplashOffTime : public LauncherSequence, public testing::WithParamInterface<SplashOffCase> {};

// Only the stretch between showing the splash and starting the game is looked at. The closing
// dialog is preceded by a "splash.off 0" of its own, which would otherwise be mistaken for the
// timer.
TEST_P(LauncherSplashOffTime, StartsTheSplashTimerUnless65535)
{
    QByteArray keys = "ApplicationName=Quiltmark\nProgramName=QmPhoto\nSplashWaveFile=Splash.wav\n";
    if (GetParam().value)
        keys += QByteArray("SplashOffTime=") + GetParam().value + "\n";
    WriteIni(keys);
    EXPECT_EQ(Run(), 0);
    const size_t show = Position("splash.show"), start = Position("game.start");
    ASSERT_LT(show, start);
    // The slice begins after the show event and ends before the start event; the assertion above
    // keeps it from running backwards.
    Events between(events.begin() + show + 1, events.begin() + start);
    std::erase_if(between, [](const std::string& e) { return e.rfind("splash.off", 0) != 0; });
    if (*GetParam().expected)
        EXPECT_EQ(between, Events { GetParam().expected });
    else
        EXPECT_TRUE(between.empty());
}

// 65535 and an absent key both mean that no timer is started. 0 is a real value: it closes the
// splash before the game starts.
INSTANTIATE_TEST_SUITE_P(Values, LauncherSplashOffTime,
                         testing::Values(SplashOffCase { "AbsentMeansNoTimer", nullptr, "" },
                                         SplashOffCase { "NoTimer", "65535", "" },
                                         SplashOffCase { "AtOnce", "0", "splash.off 0" },
                                         SplashOffCase { "Timer", "2500", "splash.off 2500" }),
                         [](const testing::TestParamInfo<SplashOffCase>& info) { return info.param.name; });

TEST_F(LauncherSequence, FirstButtonOfTheClosingDialogOpensTheMakersAddress)
{
    // 1 stands for the first button, and it is the one answer tested here that leads to opening
    // the address.
    dialogAnswer = 1;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Happened("open https://maker.example/"));
}

TEST_F(LauncherSequence, MaybeLaterOpensNothing)
{
    dialogAnswer = 2;
    EXPECT_EQ(Run(), 0);
    for (const std::string& event : events)
        EXPECT_NE(event.rfind("open", 0), 0u) << event;
}

TEST_F(LauncherSequence, GameThatCannotStartIsReportedAndTheDialogStillFollows)
{
    game.starts = false;
    // A failed start is not a failed run: the result is still 0.
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    // The message shows the program and its arguments joined by a space, then a line break that
    // belongs to the text.
    EXPECT_EQ(QString::fromStdString(boxes[0].text), "Failed to Create Process " + folder + "QmPhoto /1234abcd\n");
    EXPECT_EQ(boxes[0].caption, "WinExecAndWait");
    EXPECT_EQ(boxes[0].icon, MessageIcon::None);
    EXPECT_TRUE(Happened("dialog"));
    // No id may be shared, or a second launcher would search for the windows of a game that never
    // ran.
    EXPECT_FALSE(Happened("shared 4242"));
}

TEST_F(LauncherSequence, DebugTraceNamesEveryStep)
{
    EXPECT_EQ(Run({ "/Debug" }), 0);
    QStringList texts;
    // The dot has to match line breaks too, as a logged text may hold some, such as the one for a
    // window brought forward.
    const QRegularExpression line("^CurrentTime: (\\d{8}) (.*)\\n$", QRegularExpression::DotMatchesEverythingOption);
    long last = 0;
    for (const std::string& raw : logLines) {
        const QRegularExpressionMatch match = line.match(QString::fromStdString(raw));
        ASSERT_TRUE(match.hasMatch()) << raw;
        // Equal stamps are allowed, since several steps can fall into the same unit of time.
        EXPECT_GE(match.captured(1).toLong(), last);
        last = match.captured(1).toLong();
        texts << match.captured(2);
    }
    // The full list is compared, so an added, missing or reordered trace line fails here.
    EXPECT_EQ(texts,
              (QStringList { "Application Start", "SplashOn", "SplashOn Exit", "WinExec", "WinExec Process Started",
                             "WinExec Process Started", "Process Exited", "Application Stop" }));
    // The run switches the log off again at its end, so the log object is left as it was before.
    EXPECT_FALSE(log.Enabled());
}

TEST_F(LauncherSequence, NoTraceWithoutDebug)
{
    // Another slash word is accepted without complaint and turns nothing on.
    EXPECT_EQ(Run({ "/Other" }), 0);
    EXPECT_TRUE(logLines.empty());
}

} // namespace
