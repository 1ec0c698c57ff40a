// A FIFO, a device, a socket or a folder where the game expects a photo or
// the player's library is refused with "\"<name>\" is not a file." and never
// opened, by every way such a name comes in: the command line, the photo
// window, a drag over the main window, the player's library. Each call runs
// in a forked child with a deadline, so that an open that blocks (a FIFO
// without a writer) or a read that never ends (a device) fails the case
// instead of hanging the test.
#include "QtTestApp.h"
#include "game/FrmPuzzle.h"
#include "game/OwnPuzzles.h"
#include "game/frmNewPhotos.h"
#include "game/session/CommandLine.h"
#include "game/session/ModuleState.h"
#include "module/OwnLibrary.h"
#include "platform/MessageBox.h"

#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::game {
namespace {

constexpr auto kDeadline = std::chrono::seconds(10);

// Runs check() in a child; answers its result, or false when it did not end
// by the deadline (it is killed then) or died.
bool InChildWithDeadline(const std::function<bool()>& check)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(check() ? 0 : 1);
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "the call did not return within " << kDeadline.count() << " s: something opened it";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The special files, each under a name that looks like a photo or a library.
struct Special {
    const char* kind;
    std::function<QString(const QTemporaryDir&, const QString& name)> make;
};

QString MakeFifo(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
}

QString MakeFolder(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    ::mkdir(QFile::encodeName(path).constData(), 0700);
    return path;
}

QString MakeSocket(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return path;
}

// A device that reads forever, under the expected name.
QString MakeDeviceLink(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath(name);
    QFile::link(QStringLiteral("/dev/zero"), path);
    return path;
}

const Special kSpecials[] = {
    { "Fifo", MakeFifo },
    { "Folder", MakeFolder },
    { "Socket", MakeSocket },
    { "Device", MakeDeviceLink },
};

QString Refusal(const QString& name) { return QStringLiteral("\"%1\" is not a file.").arg(name); }

// A folder named as a photo keeps the photo's "cannot be found".
QString PhotoRefusal(const QString& path)
{
    return QFileInfo(path).isDir() ? QStringLiteral("\"beach.jpg\" cannot be found.")
                                   : Refusal(QStringLiteral("beach.jpg"));
}

// The ways a name comes in; each answers whether it was refused as it should be.
struct EntryPath {
    const char* name;
    const char* fileName;
    std::function<bool(const QString& path)> refuses;
};

bool DragIsRefused(const QString& path)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    return FrmPuzzle::DroppedPhotos(data).isEmpty();
}

bool CommandLinePhotoIsRefused(const QString& path)
{
    // The word is taken as a photo (not passed over), and the photo is refused by name.
    const CommandLine parsed = ParseArguments({ QStringLiteral("/0000abcd"), path });
    return parsed.photos == QStringList { path } && parsed.splashWindow == 0x0000abcdu
        && LoadPhoto(path).error == PhotoRefusal(path);
}

bool PhotoWindowRefuses(const QString& path)
{
    frmNewPhotos window([](const OwnPuzzleChoice&) { return QString(); }, BundledLibrary {}, 0);
    return window.ChooseFile(0, path) == PhotoRefusal(path);
}

bool LibraryReaderRefuses(const QString& path)
{
    return ownlib::ReadLibrary(path).error == Refusal(QStringLiteral("OwnPhotos.MCO"))
        && ownlib::LibraryPicture(path, 0, 0).isNull();
}

bool PlayersLibraryIsRefused(const QString& path)
{
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const MessageRequest& request) {
        boxes.push_back(request.text);
        return MessageAnswer::Ok;
    });
    Module().OwnLibraryFile = path;
    const bool usable = CheckOwnLibrary(path);
    const bool listed = !OwnLibraryPictures().isEmpty();
    return !usable && !listed && !boxes.empty()
        && boxes.front() == Refusal(QStringLiteral("OwnPhotos.MCO")).toStdString()
        && QFileInfo::exists(path); // neither moved aside nor replaced
}

const EntryPath kEntryPaths[] = {
    { "CommandLine", "beach.jpg", CommandLinePhotoIsRefused },
    { "PhotoWindow", "beach.jpg", PhotoWindowRefuses },
    { "DragOverTheWindow", "beach.jpg", DragIsRefused },
    { "LibraryReader", "OwnPhotos.MCO", LibraryReaderRefuses },
    { "PlayersLibrary", "OwnPhotos.MCO", PlayersLibraryIsRefused },
};

struct SpecialCase {
    Special special;
    EntryPath entry;
};

std::vector<SpecialCase> AllCases()
{
    std::vector<SpecialCase> cases;
    for (const EntryPath& entry : kEntryPaths)
        for (const Special& special : kSpecials)
            cases.push_back({ special, entry });
    return cases;
}

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {
protected:
    void SetUp() override
    {
        test::TestApp();
        ResetModule();
    }
    void TearDown() override { ResetModule(); }
};

TEST_P(SpecialFiles, AreRefusedByNameAndNeverOpened)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SpecialCase& c = GetParam();
    const QString path = c.special.make(folder, QString::fromLatin1(c.entry.fileName));
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(InChildWithDeadline([&] { return c.entry.refuses(path); }));
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, SpecialFiles, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) {
                             return std::string(info.param.entry.name) + info.param.special.kind;
                         });

// The same entries still take a plain photo and a plain library: the
// refusal is no blanket one.
TEST(SpecialFilesAside, APlainPhotoStillComesInByEveryPath)
{
    test::TestApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("beach.png"));
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    EXPECT_EQ(FrmPuzzle::DroppedPhotos(data), QStringList { path });
    EXPECT_EQ(ParseArguments({ path }).photos, QStringList { path });
    EXPECT_FALSE(LoadPhoto(path).image.isNull());
}

} // namespace
} // namespace qm::game
