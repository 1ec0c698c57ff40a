// The cross-process window port, the private runtime folder and the
// single-instance lock, within this process and across processes with the
// stand-in game.
#include "platform/port/WindowPort.h"
#include "LauncherTestSupport.h"
#include "platform/port/InstanceLock.h"
#include "platform/port/RuntimeFolder.h"
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWidget>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qm;
using qm::test::App;
using qm::test::FakeGame;
using qm::test::WaitFor;

// QWidget needs a QApplication, so App() runs in SetUp before any test body makes a window. The
// runtime folder and lock tests build on this fixture too.
class WindowPortTest : public testing::Test {
protected:
    void SetUp() override { App(); }
    QTemporaryDir logs;
    // The log lives in a temporary folder that goes with the fixture, so a test has to read its
    // lines before it ends.
    QString LogPath(const char* name) const { return logs.filePath(name); }
};

// lstat reports a link as a link, not as what it points to, which the tests for planted links
// depend on. The result holds file type and permission bits together, so callers mask the part
// they want. If the path is missing, the expectation fails and 0 is returned.
mode_t ModeOf(const QString& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

// A socket file that nobody listens on: what a program that was killed
// leaves behind.
void MakeDeadSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Strictly less, so the zeroed address keeps a terminating zero after the copied path.
    ASSERT_LT(size_t(encoded.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, encoded.constData(), encoded.size());
    // bind() creates the socket file, and closing the descriptor does not remove it. As listen()
    // was not called, a later connect to the path is refused.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

// A client connected to a window's socket that says nothing; -1 when the
// connection was not taken within 2 s.
int ConnectRaw(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // On a Unix socket the send timeout also limits connect(). Without it a blocking connect would
    // wait for as long as the window's queue of pending connections is full, and the flood test
    // could hang.
    const timeval wait { 2, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // At most one byte less than the field is copied, so the path stays zero-terminated.
    std::memcpy(address.sun_path, encoded.constData(), std::min(size_t(encoded.size()), sizeof address.sun_path - 1));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A program id that no process has (above the kernel's largest pid).
constexpr int64_t kDeadProgram = (int64_t(1) << 22) - 3;

TEST_F(WindowPortTest, PublishedWindowsAreListedWithClassAndTitle)
{
    QWidget first, second;
    first.setWindowTitle("Quiltmark: Album");
    PortWindow* a = WindowPort::Publish(&first, "frmPuzzle");
    PortWindow* b = WindowPort::Publish(&second, "SplashLogo");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Handle(), b->Handle());
    EXPECT_EQ(WindowPort::ProgramOf(a->Handle()), WindowPort::CurrentProgramId());

    const std::vector<WindowInfo> windows = WindowPort::WindowsOfProgram(WindowPort::CurrentProgramId());
    // At least two, not exactly two: any other window this process has published would be listed
    // as well.
    ASSERT_GE(windows.size(), 2u);
    const auto find = [&](uint32_t handle) {
        return *std::find_if(windows.begin(), windows.end(), [&](const WindowInfo& w) { return w.handle == handle; });
    };
    EXPECT_EQ(find(a->Handle()).className, "frmPuzzle");
    EXPECT_EQ(find(a->Handle()).title, "Quiltmark: Album");
    EXPECT_EQ(find(b->Handle()).className, "SplashLogo");
    // The list comes in ascending order of handle, whatever order the windows were published in.
    EXPECT_TRUE(std::is_sorted(windows.begin(), windows.end(),
                               [](const WindowInfo& x, const WindowInfo& y) { return x.handle < y.handle; }));
}

TEST_F(WindowPortTest, DestroyedWindowIsWithdrawn)
{
    auto window = std::make_unique<QWidget>();
    // Handle and path are taken as plain values while the widget lives, because the checks after
    // its destruction still need them.
    const uint32_t handle = WindowPort::Publish(window.get(), "frmPuzzle")->Handle();
    const QString path = WindowPort::SocketPath(handle);
    EXPECT_TRUE(QFile::exists(path));
    // Destroying the widget is all it takes. No event loop runs before the next checks, so the
    // socket file must be gone by the time reset() returns.
    window.reset();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(WindowPort::QueryWindow(handle).has_value());
    EXPECT_FALSE(WindowPort::PostMessage(handle, 30822, 0, 0));
}

TEST_F(WindowPortTest, PostToOwnWindowArrivesFromTheEventLoop)
{
    QWidget window;
    PortWindow* port = WindowPort::Publish(&window, "SplashLogo");
    QSignalSpy posted(port, &PortWindow::messagePosted);
    // Two different values, one of them negative, show that the parameters are not swapped and
    // that the sign survives.
    ASSERT_TRUE(WindowPort::PostMessage(port->Handle(), 30822, 5, -6));
    EXPECT_EQ(posted.count(), 0) << "a post is never delivered inside the poster's call";
    ASSERT_TRUE(WaitFor([&] { return posted.count() == 1; }));
    EXPECT_EQ(posted[0][0].value<uint32_t>(), 30822u);
    EXPECT_EQ(posted[0][1].value<int32_t>(), 5);
    EXPECT_EQ(posted[0][2].value<int32_t>(), -6);
}

TEST_F(WindowPortTest, AnotherProgramPostsToOurWindow)
{
    QWidget window;
    PortWindow* port = WindowPort::Publish(&window, "SplashLogo");
    QSignalSpy posted(port, &PortWindow::messagePosted);
    FakeGame game(LogPath("post.log"));
    game.Set("QM_FAKEGAME_CLOSE_SPLASH_MS", "0").Set("QM_FAKEGAME_QUIT_MS", "3000");
    // The window is named on the command line as a slash and eight hex digits padded with zeros:
    // handle 0x1a2b becomes "/00001a2b".
    ASSERT_TRUE(game.Start({ QString("/%1").arg(port->Handle(), 8, 16, QLatin1Char('0')) }));
    ASSERT_TRUE(WaitFor([&] { return posted.count() == 1; }));
    EXPECT_EQ(posted[0][0].value<uint32_t>(), 30822u);
    EXPECT_EQ(posted[0][1].value<int32_t>(), 0);
    EXPECT_EQ(posted[0][2].value<int32_t>(), 0);
    // The message can reach the spy before the game has logged the result of its post, so the line
    // is waited for and not read at once.
    ASSERT_TRUE(game.WaitForLine("posted "));
    EXPECT_EQ(game.Line("posted "), "yes");
}

TEST_F(WindowPortTest, AnotherProgramsWindowIsListedRaisedAndActivated)
{
    FakeGame game(LogPath("raise.log"));
    game.Set("QM_FAKEGAME_CLASS", "frmPuzzle").Set("QM_FAKEGAME_TITLE", "Quiltmark: Test");
    ASSERT_TRUE(game.Start());
    const std::vector<WindowInfo> windows = WindowPort::WindowsOfProgram(game.Pid());
    // An assertion, since everything below indexes windows[0]. It also shows that windows of other
    // programs, this one included, are not mixed in.
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].className, "frmPuzzle");
    EXPECT_EQ(windows[0].title, "Quiltmark: Test");
    EXPECT_EQ(windows[0].programId, game.Pid());
    EXPECT_FALSE(windows[0].iconic);
    // The comparison is between strings, so the handle must be written just as the game logs it:
    // lower-case hex, eight digits, padded with zeros.
    EXPECT_EQ(QString("%1").arg(windows[0].handle, 8, 16, QLatin1Char('0')), game.Line("window "));

    EXPECT_TRUE(WindowPort::BringWindowToTop(windows[0].handle));
    EXPECT_TRUE(WindowPort::SetForegroundWindow(windows[0].handle));
    EXPECT_TRUE(WindowPort::ShowWindowNoActivate(windows[0].handle));
    // The log is read with no wait, so this relies on the game having handled and logged each
    // request by the time the call that sent it returns.
    const QStringList lines = qm::test::ReadLines(LogPath("raise.log"));
    EXPECT_EQ(lines.filter("request ").join(','), "request raise,request activate,request restore");

    // Message 16 is expected to make the game end by itself, hence the check for exit code 0 and
    // no kill.
    EXPECT_TRUE(WindowPort::PostMessage(windows[0].handle, 16, 0, 0));
    ASSERT_TRUE(game.Process().waitForFinished(10000));
    EXPECT_EQ(game.Process().exitCode(), 0);
    // The game's windows go with it.
    EXPECT_TRUE(WindowPort::WindowsOfProgram(game.Pid()).empty());
}

// Files handed over to another program's window: it comes forward, then
// has them; anything but one or two absolute names is refused.
TEST_F(WindowPortTest, FilesAreHandedOverToAnotherProgramsWindow)
{
    FakeGame game(LogPath("handover.log"));
    game.Set("QM_FAKEGAME_CLASS", "frmPuzzle").Set("QM_FAKEGAME_TITLE", "Quiltmark");
    ASSERT_TRUE(game.Start());
    const uint32_t handle = game.Line("window ")->toUInt(nullptr, 16);
    // The accepted lists come first and all cases go to the same game. The first name contains a
    // space, to show that names are not split there.
    const struct {
        QStringList files;
        bool taken;
    } cases[] = {
        { { "/photos/front one.png", "/photos/back.jpg" }, true },
        { { "/photos/only.png" }, true },
        { {}, false },
        { { "relative.png" }, false },
        { { "/a.png", "/b.png", "/c.png" }, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowPort::HandOverFiles(handle, c.files), c.taken) << c.files.join(',').toStdString();
    ASSERT_TRUE(game.WaitForLine("files /photos/only.png"));
    const QStringList lines = qm::test::ReadLines(LogPath("handover.log"));
    // Only the two accepted lists may appear, each as an activate followed by its files. A refused
    // list that still brought the window forward would add a third "request activate" and fail
    // here.
    EXPECT_EQ(lines.filter(QRegularExpression("^(files|request) ")).join(','),
              "request activate,files /photos/front one.png|/photos/back.jpg,request activate,files /photos/only.png");
}

// Idle clients by the thousand: the window keeps at most a few dozen of them,
// drops them when idle and answers a real request afterwards.
TEST_F(WindowPortTest, ThousandsOfIdleClientsNeitherExhaustNorSilenceTheWindow)
{
    constexpr int kClients = 1100;
    rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The hard limit cannot be raised without privilege, so the test is skipped where it is too
    // low. The 200 on top of the clients leaves room for the program's other open files.
    if (limit.rlim_max < rlim_t(kClients + 200))
        GTEST_SKIP() << "this test program may not open " << kClients << " sockets";
    // Only ever raised: a soft limit that is already higher is kept. This happens before the game
    // starts, and a child process inherits its parent's limits, so the game is not held back by a
    // lower limit of its own.
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, kClients + 200);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

    FakeGame game(LogPath("flood.log"));
    game.Set("QM_FAKEGAME_CLASS", "frmPuzzle").Set("QM_FAKEGAME_TITLE", "Quiltmark");
    ASSERT_TRUE(game.Start());
    const uint32_t handle = game.Line("window ")->toUInt(nullptr, 16);
    const QString path = WindowPort::SocketPath(handle);
    const QString fds = QString("/proc/%1/fd").arg(game.Pid());
    // Each entry in /proc/<pid>/fd is one open descriptor. QDir::System is needed because sockets
    // and pipes show up there as links that lead to no ordinary file.
    const auto openFiles = [&] {
        return QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
    };
    // Taken before the first client connects, as the base for the bound checked after the flood.
    const qsizetype before = openFiles();

    std::vector<int> clients;
    qsizetype most = before;
    for (int i = 0; i < kClients; ++i) {
        // A connection that was not taken gives -1 and is left out; the flood goes on with the
        // next client.
        const int fd = ConnectRaw(path);
        if (fd >= 0)
            clients.push_back(fd);
        // Sampled during the flood because the window may drop clients again before it ends, which
        // would hide the peak. Every 50th client is enough, the last at i = 1050; the count after
        // the loop covers the remaining 49.
        if (i % 50 == 0)
            most = std::max(most, openFiles());
    }
    most = std::max(most, openFiles());
    // Unless more clients got through than the window may keep, the bound on its open files below
    // would prove nothing.
    EXPECT_GT(clients.size(), size_t(WindowPort::kMaxConnections)) << "the flood reached the window";
    // The 16 leaves room for descriptors the game opens for purposes other than these clients.
    EXPECT_LE(most, before + WindowPort::kMaxConnections + 16) << "the window's open files grew with the clients";

    // Still connected on this side, the idle clients are dropped by the window.
    EXPECT_TRUE(WaitFor([&] { return WindowPort::QueryWindow(handle).has_value(); }, WindowPort::kIdleMs * 3));
    // The flood must not have cost the window its name: the path still leads to a socket.
    EXPECT_EQ(ModeOf(path) & S_IFMT, mode_t(S_IFSOCK));
    for (const int fd : clients)
        ::close(fd);
    EXPECT_TRUE(WindowPort::QueryWindow(handle).has_value());
}

TEST_F(WindowPortTest, WindowWhoseSocketWasRemovedListensAgain)
{
    FakeGame game(LogPath("relisten.log"));
    game.Set("QM_FAKEGAME_CLASS", "frmPuzzle").Set("QM_FAKEGAME_TITLE", "Quiltmark");
    ASSERT_TRUE(game.Start());
    const uint32_t handle = game.Line("window ")->toUInt(nullptr, 16);
    // Only the name goes; the game and its window keep running. New connections cannot find the
    // socket by its path, so the query right after this fails.
    ASSERT_TRUE(QFile::remove(WindowPort::SocketPath(handle)));
    EXPECT_FALSE(WindowPort::QueryWindow(handle).has_value());
    // Nothing here asks the game to listen again. It has to notice the missing file by itself,
    // within five watch periods, and come back under the same handle.
    EXPECT_TRUE(WaitFor([&] { return WindowPort::QueryWindow(handle).has_value(); }, WindowPort::kWatchMs * 5));
}

TEST_F(WindowPortTest, KilledProgramsNamesAreCleanedUpNotTrusted)
{
    FakeGame game(LogPath("killed.log"));
    game.Set("QM_FAKEGAME_CLASS", "frmPuzzle").Set("QM_FAKEGAME_TITLE", "Quiltmark");
    ASSERT_TRUE(game.Start());
    const uint32_t handle = game.Line("window ")->toUInt(nullptr, 16);
    const QString path = WindowPort::SocketPath(handle);
    ::kill(pid_t(game.Pid()), SIGKILL);
    // The signal is only a request to the kernel; waiting for the end makes sure the game's
    // sockets are closed before the port looks at them.
    ASSERT_TRUE(game.Process().waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(path)) << "a killed program cannot remove its socket";
    // Listing the windows is itself what removes the leftover socket, as the next check shows.
    EXPECT_TRUE(WindowPort::WindowsOfProgram(WindowPort::ProgramOf(handle)).empty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowPortTest, StaleSocketAnswersNothingAndIsRemoved)
{
    // A handle is the program id shifted up by kSlotBits with the slot number in the low bits.
    // This id takes 22 bits, so the result fits 32 bits only while kSlotBits is at most 10. The
    // next test uses slot 2 and so has a path of its own.
    const uint32_t handle = uint32_t(kDeadProgram << WindowPort::kSlotBits) | 1;
    const QString path = WindowPort::SocketPath(handle);
    MakeDeadSocket(path);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_FALSE(WindowPort::PostMessage(handle, 30822, 0, 0));
    EXPECT_FALSE(QFile::exists(path));

    // The failed post has removed the first socket, so a second one is planted to show that a
    // query cleans up as well.
    MakeDeadSocket(path);
    EXPECT_FALSE(WindowPort::QueryWindow(handle).has_value());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(WindowPortTest, FileThatIsNotASocketIsLeftAlone)
{
    const uint32_t handle = uint32_t(kDeadProgram << WindowPort::kSlotBits) | 2;
    const QString path = WindowPort::SocketPath(handle);
    qm::test::WriteFile(path, "not a socket");
    EXPECT_FALSE(WindowPort::QueryWindow(handle).has_value());
    EXPECT_TRUE(QFile::exists(path));
    // The port leaves the file in place, so the test removes it; the path is in the real runtime
    // folder and would outlast this run.
    QFile::remove(path);
}

TEST_F(WindowPortTest, SocketsAndFolderAreForThisUserOnly)
{
    QWidget window;
    PortWindow* port = WindowPort::Publish(&window, "frmPuzzle");
    const QString path = WindowPort::SocketPath(port->Handle());
    EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    // Masks the group and other bits: 0600 or 0700 gives 0, while 0660 would leave 060 and fail.
    EXPECT_EQ(ModeOf(path) & 077, 0u);
    const QString folder = PrivateRuntimeFolder();
    EXPECT_TRUE(path.startsWith(folder + "/"));
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST_F(WindowPortTest, AnotherUserCannotConnect)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QWidget window;
    PortWindow* port = WindowPort::Publish(&window, "frmPuzzle");
    // Encoded before the fork, since the child may not run Qt code that allocates memory.
    const QByteArray path = QFile::encodeName(WindowPort::SocketPath(port->Handle()));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The group is changed first because a process that has given up root may no longer change it.
    if (child == 0) {
        // Only system calls in the child: become "nobody" and try to connect.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // A connect succeeds as soon as the kernel queues it, so the parent need not run its event
        // loop. Exit code 0 means refused, 1 connected and 2 that the user could not be changed;
        // both 1 and 2 fail the test.
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::_exit(connected ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "another user reached the window's socket";
}

// ---- the runtime folder ------------------------------------------------------

class RuntimeFolderTest : public WindowPortTest {
protected:
    void SetUp() override
    {
        WindowPortTest::SetUp();
        saved = qgetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }
    QByteArray saved;
    // Made with the fixture, before any SetUp runs, so it lies in the real temporary folder even
    // when FallbackFolderTest redirects TMPDIR later. QTemporaryDir makes it with mode 0700, which
    // the tests of an accepted session folder need.
    QTemporaryDir base { QDir::tempPath() + "/qmfolder-XXXXXX" };
};

TEST_F(RuntimeFolderTest, SessionFolderOfOursIsUsed)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
    EXPECT_EQ(PrivateRuntimeFolder(), base.path() + "/quiltmark");
    EXPECT_EQ(ModeOf(base.path() + "/quiltmark") & 0777, 0700u);
}

TEST_F(RuntimeFolderTest, OpenSessionFolderIsNotTrusted)
{
    ::chmod(QFile::encodeName(base.path()).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
    const QString folder = PrivateRuntimeFolder();
    EXPECT_FALSE(folder.startsWith(base.path()));
    // The fallback carries the effective user id, so user 1000 gets "quiltmark-1000". Mode 0755
    // lets others only read and enter the session folder, and that is enough to pass it over.
    EXPECT_EQ(folder, QDir::tempPath() + QString("/quiltmark-%1").arg(::geteuid()));
}

// Here the session folder itself is 0700, so a too open folder inside it is tightened and used. In
// the shared temporary folder the same state is refused, as FallbackFolderTest shows.
TEST_F(RuntimeFolderTest, OurFolderLeftOpenIsClosed)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
    const QString folder = base.path() + "/quiltmark";
    ASSERT_TRUE(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(PrivateRuntimeFolder(), folder);
    EXPECT_EQ(ModeOf(folder) & 0777, 0700u);
}

TEST_F(RuntimeFolderTest, LinkInPlaceOfTheFolderIsRefused)
{
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.path()));
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.path() + "/quiltmark"));
    // An empty name means no folder at all. Unlike with an open session folder, there is no move
    // to the temporary one, so neither a window nor a lock can be had.
    EXPECT_EQ(PrivateRuntimeFolder(), QString());
    QWidget window;
    EXPECT_EQ(WindowPort::Publish(&window, "frmPuzzle"), nullptr);
    EXPECT_EQ(InstanceLock("Quiltmark").TryAcquire(), InstanceLock::State::Unavailable);
}

// Without a session runtime folder the folder is made in the shared
// temporary folder, where another user may have been first.
class FallbackFolderTest : public RuntimeFolderTest {
protected:
    void SetUp() override
    {
        // Must come first: it saves XDG_RUNTIME_DIR, which is unset below. QDir::tempPath()
        // follows TMPDIR, so base then plays the part of the shared temporary folder.
        RuntimeFolderTest::SetUp();
        savedTemp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(base.path()));
        fallback = base.path() + QString("/quiltmark-%1").arg(::geteuid());
    }
    void TearDown() override
    {
        // qgetenv gives an empty value for an unset variable too, so empty is put back as unset.
        if (savedTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemp);
        RuntimeFolderTest::TearDown();
    }
    QByteArray savedTemp;
    QString fallback;
};

TEST_F(FallbackFolderTest, IsMadePrivate)
{
    // Whatever the umask would let through.
    const mode_t previous = ::umask(0);
    // The umask belongs to the whole process, so it is 0 for this one call only.
    const QString folder = PrivateRuntimeFolder();
    ::umask(previous);
    EXPECT_EQ(folder, fallback);
    // 07777 takes in the set-user-id, set-group-id and sticky bits as well, so none of them may be
    // set either.
    EXPECT_EQ(ModeOf(fallback) & 07777, 0700u);
    EXPECT_TRUE(S_ISDIR(ModeOf(fallback)));
}

TEST_F(FallbackFolderTest, FolderPlantedBeforeUsIsRefusedNotRepaired)
{
    QTemporaryDir ours;
    const auto folderWithMode = [&](mode_t mode) {
        // mkdir is subject to the umask; the chmod after it gives exactly the mode the case asks
        // for.
        QDir().mkdir(fallback);
        ::chmod(QFile::encodeName(fallback).constData(), mode);
    };
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        { "open to others", [&] { folderWithMode(0757); } },
        { "open to the group", [&] { folderWithMode(0770); } },
        { "a link to a private folder", [&] { QFile::link(ours.path(), fallback); } },
        { "a file", [&] { qm::test::WriteFile(fallback, "x"); } },
    };
    for (const auto& c : cases) {
        c.plant();
        const mode_t planted = ModeOf(fallback);
        EXPECT_EQ(PrivateRuntimeFolder(), QString()) << c.name;
        // ModeOf does not follow links and includes the file type, so this catches a changed mode
        // as well as a link or file replaced by a folder.
        EXPECT_EQ(ModeOf(fallback), planted) << c.name << ": left as it was found";
        QWidget window;
        EXPECT_EQ(WindowPort::Publish(&window, "frmPuzzle"), nullptr) << c.name;
        EXPECT_EQ(InstanceLock("Quiltmark").TryAcquire(), InstanceLock::State::Unavailable) << c.name;
        // The link is tested for first and removed by itself, so the folder it points to stays for
        // the final check. The path has to be free again before the next case plants something
        // there.
        if (QFileInfo(fallback).isSymLink() || QFileInfo(fallback).isFile())
            QFile::remove(fallback);
        else
            QDir(fallback).removeRecursively();
    }
    EXPECT_TRUE(QDir(ours.path()).isEmpty()) << "nothing was put through the link";
}

TEST_F(FallbackFolderTest, AnotherUsersFolderIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder of another user";
    ASSERT_TRUE(QDir().mkdir(fallback));
    // The mode is the right one, so the owner is the only thing left to refuse the folder for.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(fallback).constData(), 65534, 65534), 0);
    EXPECT_EQ(PrivateRuntimeFolder(), QString());
}

// ---- the single-instance lock -------------------------------------------------

TEST_F(WindowPortTest, SecondHolderOfANameIsRefusedUntilTheFirstLetsGo)
{
    // All three are in one process, so the lock has to belong to the object. A POSIX record lock
    // belongs to the process and would let the second holder in.
    InstanceLock first("Quiltmark lock test"), second("Quiltmark lock test"), other("Another name");
    EXPECT_EQ(first.TryAcquire(), InstanceLock::State::Acquired);
    EXPECT_EQ(second.TryAcquire(), InstanceLock::State::HeldElsewhere);
    EXPECT_EQ(other.TryAcquire(), InstanceLock::State::Acquired);
    EXPECT_EQ(first.TryAcquire(), InstanceLock::State::Acquired) << "asking again while holding it";
    // One release is enough although the first holder acquired twice: acquisitions are not
    // counted.
    first.Release();
    EXPECT_EQ(second.TryAcquire(), InstanceLock::State::Acquired);
}

TEST_F(WindowPortTest, LockDiesWithItsHolder)
{
    FakeGame holder(LogPath("lock.log"));
    holder.Set("QM_FAKEGAME_LOCK", "Quiltmark dying holder");
    ASSERT_TRUE(holder.Start());
    // Makes sure the other program holds the lock before this one tries for it.
    ASSERT_EQ(holder.Line("lock "), "acquired");
    InstanceLock lock("Quiltmark dying holder");
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::State::HeldElsewhere);
    ::kill(pid_t(holder.Pid()), SIGKILL);
    ASSERT_TRUE(holder.Process().waitForFinished(10000));
    EXPECT_EQ(lock.TryAcquire(), InstanceLock::State::Acquired);
}

TEST_F(WindowPortTest, SharedValueIsKeptBesideTheLock)
{
    InstanceLock holder("Quiltmark shared"), reader("Quiltmark shared");
    ASSERT_EQ(holder.TryAcquire(), InstanceLock::State::Acquired);
    // 0 stands for no value. The reader does not hold the lock here and can still read.
    EXPECT_EQ(reader.SharedValue(), 0u);
    EXPECT_TRUE(holder.SetSharedValue(0xdeadbeef));
    EXPECT_EQ(reader.SharedValue(), 0xdeadbeefu);
    EXPECT_EQ(ModeOf(holder.SharedValuePath()) & 077, 0u);
    holder.Release();
    // A new holder does not trust a value about a program that has gone.
    ASSERT_EQ(reader.TryAcquire(), InstanceLock::State::Acquired);
    // Whether the release or the new acquisition clears the value is left open; only the result is
    // checked.
    EXPECT_EQ(reader.SharedValue(), 0u);
}

TEST_F(WindowPortTest, MalformedSharedValueReadsAsNone)
{
    InstanceLock lock("Quiltmark malformed");
    // Wrong digits, too few digits, far too many valid digits, and raw bytes. The last needs its
    // length of 8 spelled out, because it begins with a zero byte and would otherwise be empty.
    for (const QByteArray& contents : { QByteArray("zzzzzzzz\n"), QByteArray("123"), QByteArray(5000, '7'),
                                        QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07", 8) }) {
        qm::test::WriteFile(lock.SharedValuePath(), contents);
        EXPECT_EQ(lock.SharedValue(), 0u) << contents.left(16).toHex().toStdString();
    }
}

TEST(InstanceLockKey, AnyNameMakesOneSafeFileName)
{
    // Path separators, dots, a line break and 600 characters outside Latin-1 in one name; none of
    // it may lead out of the folder or make the file name too long.
    const QString hostile = "../../etc/passwd\n" + QString(600, QChar(0x263A));
    const QString key = InstanceLock::FileKey(hostile);
    EXPECT_FALSE(key.contains('/'));
    EXPECT_FALSE(key.contains('.'));
    EXPECT_LE(key.size(), 60);
    // Names that differ only in case must not share a lock.
    EXPECT_NE(InstanceLock::FileKey("Quiltmark"), InstanceLock::FileKey("quiltmark"));
    EXPECT_TRUE(InstanceLock::FileKey("Quiltmark").startsWith("Quiltmark-"));
}

} // namespace
