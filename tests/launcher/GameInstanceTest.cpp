// One game per player, with the real game QmPhoto from dist/: a second start
// hands its photo to the running game and ends, twelve starts at once leave
// one game that opens every photo in turn, and a launcher started while a
// game started without it runs brings that game forward.
#include "LauncherTestSupport.h"
#include "platform/port/GameLock.h"
#include "platform/port/WindowPort.h"
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <memory>
#include <unistd.h>

namespace {

using namespace qm;
using qm::test::App;
using qm::test::WaitFor;

const QString kDist = QStringLiteral(QM_DIST_FOLDER);
constexpr int kStartMs = 90000; // a loaded machine starting many games

class GameInstance : public testing::Test {
protected:
    void SetUp() override
    {
        App();
        if (!QFile::exists(kDist + "/QmPhoto") || !QFile::exists(kDist + "/Quiltmark.MCO"))
            FAIL() << kDist.toStdString() << " lacks QmPhoto or Quiltmark.MCO";
        // The player of this test: data and settings of its own.
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
            saved.emplace_back(name, qgetenv(name));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    }
    void TearDown() override
    {
        for (auto& game : games) {
            if (game->state() != QProcess::NotRunning) {
                game->kill();
                game->waitForFinished(5000);
            }
        }
        for (const auto& [name, value] : saved) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    QString Photo(int number)
    {
        const QString name = QString("photo %1.png").arg(number);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((number * 29) % 360, 200, 220));
        EXPECT_TRUE(image.save(photos.filePath(name)));
        return name; // relative to the photos' folder, where the games start
    }

    QProcess& StartGame(const QStringList& arguments, const char* reportPhotos = "1",
                        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        auto game = std::make_unique<QProcess>();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QUILTMARK_REPORT_PHOTOS", reportPhotos);
        game->setProcessEnvironment(environment);
        game->setWorkingDirectory(photos.path());
        game->start(kDist + "/QmPhoto", arguments);
        EXPECT_TRUE(game->waitForStarted(10000));
        games.push_back(std::move(game));
        return *games.back();
    }

    // The main windows the port lists for a program.
    static std::vector<WindowInfo> MainWindows(int64_t program)
    {
        std::vector<WindowInfo> windows;
        for (const WindowInfo& window : WindowPort::WindowsOfProgram(program))
            if (window.className == "frmPuzzle")
                windows.push_back(window);
        return windows;
    }

    // The photos a game reported opening ("photos opened: " lines).
    QStringList Opened(QProcess& game)
    {
        errors[&game] += QString::fromLocal8Bit(game.readAllStandardError());
        QStringList opened;
        for (const QString& line : errors[&game].split('\n'))
            if (line.startsWith("photos opened: "))
                opened << line.mid(15);
        return opened;
    }

    QTemporaryDir home;
    QTemporaryDir photos;
    std::vector<std::pair<const char*, QByteArray>> saved;
    std::vector<std::unique_ptr<QProcess>> games;
    std::map<QProcess*, QString> errors;
};

TEST_F(GameInstance, SecondStartHandsItsPhotoToTheRunningGameAndEnds)
{
    QProcess& first = StartGame({});
    ASSERT_TRUE(WaitFor([&] { return MainWindows(first.processId()).size() == 1; }, kStartMs));
    EXPECT_EQ(GameLock().SharedValue(), uint32_t(first.processId())) << "the game keeps its id beside its lock";

    const QString photo = Photo(1);
    QProcess& second = StartGame({ photo });
    ASSERT_TRUE(second.waitForFinished(kStartMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const QString absolute = QFileInfo(photos.filePath(photo)).absoluteFilePath();
    EXPECT_TRUE(WaitFor([&] { return Opened(first).contains(absolute); }, kStartMs)) << errors[&first].toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(MainWindows(first.processId()).size(), 1u);
    EXPECT_TRUE(MainWindows(second.processId()).empty());
}

TEST_F(GameInstance, TwelveStartsAtOnceLeaveOneGameThatOpensEveryPhoto)
{
    constexpr int kStarts = 12;
    QSet<QString> expected;
    for (int i = 0; i < kStarts; ++i) {
        const QString photo = Photo(i);
        expected << QFileInfo(photos.filePath(photo)).absoluteFilePath();
        // Each handed-over window is cancelled once open, so the next follows.
        StartGame({ photo }, "cancel");
    }
    // All but one end at once, handing their photos over.
    QProcess* running = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            const auto ended = std::count_if(games.begin(), games.end(),
                                             [](const auto& game) { return game->state() == QProcess::NotRunning; });
            return ended == kStarts - 1;
        },
        kStartMs));
    for (const auto& game : games) {
        if (game->state() == QProcess::NotRunning) {
            EXPECT_EQ(game->exitCode(), 0);
        } else {
            running = game.get();
        }
    }
    ASSERT_NE(running, nullptr);
    // The running game's own photo makes its first puzzle; every other one
    // opens New Puzzle from Photos in turn.
    EXPECT_TRUE(WaitFor(
        [&] {
            const QStringList opened = Opened(*running);
            return QSet<QString>(opened.begin(), opened.end()) == expected;
        },
        kStartMs))
        << errors[running].toStdString();
    EXPECT_EQ(Opened(*running).size(), kStarts) << "each photo opened once";
    EXPECT_EQ(MainWindows(running->processId()).size(), 1u);
}

TEST_F(GameInstance, LauncherStartedWhileAGameRunsBringsItForward)
{
    QProcess& game = StartGame({});
    ASSERT_TRUE(WaitFor([&] { return MainWindows(game.processId()).size() == 1; }, kStartMs));
    QTemporaryDir launcherDir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_LAUNCHER_PROGRAM), launcherDir.filePath("launcher")));
    qm::test::WriteFile(launcherDir.filePath("launcher.ini"),
                        "[Application]\nApplicationName=Quiltmark game instance test\nWinClass=frmPuzzle\n"
                        "WinText=Quiltmark\nProgramName=QmPhoto\nSplashOffTime=65535\nMegRequired=1\n");
    QProcess launcher;
    launcher.start(launcherDir.filePath("launcher"), { "/Debug" });
    ASSERT_TRUE(launcher.waitForFinished(30000));
    const QString trace = QString::fromUtf8(launcher.readAllStandardError());
    EXPECT_EQ(launcher.exitCode(), 1);
    const QRegularExpressionMatch found =
        QRegularExpression("ShowWindow hwnd: ([0-9a-f]{8}) ClassName: frmPuzzle").match(trace);
    ASSERT_TRUE(found.hasMatch()) << trace.toStdString();
    EXPECT_EQ(WindowPort::ProgramOf(found.captured(1).toUInt(nullptr, 16)), game.processId());
    EXPECT_FALSE(trace.contains("SplashOn")) << "the launcher shows nothing";
    EXPECT_EQ(game.state(), QProcess::Running);
}

// Without XDG_RUNTIME_DIR, a runtime folder that someone made open in the
// temporary folder before the game is not trusted: the game plays without
// the port and puts nothing into it.
TEST_F(GameInstance, GamePlaysWithoutAnUntrustedFallbackFolder)
{
    QTemporaryDir temp;
    const QString planted = temp.path() + QString("/quiltmark-%1").arg(::geteuid());
    ASSERT_TRUE(QDir().mkdir(planted));
    ASSERT_TRUE(QFile::setPermissions(planted,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("XDG_RUNTIME_DIR");
    environment.insert("TMPDIR", temp.path());
    environment.insert("QUILTMARK_REPORT_START", "quit");
    QProcess& game = StartGame({}, "1", environment);
    ASSERT_TRUE(game.waitForFinished(kStartMs));
    EXPECT_EQ(game.exitCode(), 0);
    EXPECT_TRUE(QString::fromLocal8Bit(game.readAllStandardError()).contains("first puzzle on the table"));
    EXPECT_TRUE(QDir(planted).isEmpty(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot));
}

} // namespace
