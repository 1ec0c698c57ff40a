// A whole-file write leaves either the new file, whole, or the old one as it
// was, whatever stands in its way: a full disk, a folder it may not write, a
// folder at the target's name, links planted at the target or at names a
// writer might use for its temporary file. Each write runs in a forked child
// so that a file-size limit or another user's rights apply to it alone.
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::files {
namespace {

namespace fs = std::filesystem;

// Runs whole-file writes against prepared folders and checks what is left on disk, then checks
// which kinds of path are refused as special files. Each write case arranges its obstacle in a
// fresh scratch folder, writes in a child process and hands the stage reached back as the exit
// code. The parent then looks at the target, at a victim file that planted links point to, and for
// leftovers. The case tables hold the expectations, and the test bodies apply the same checks to
// every row.
constexpr uid_t kOutsider = 65534; // nobody: someone else, for a root run

// Gives an empty string for a file that cannot be opened, so an empty result does not prove that
// the file exists.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The stream is a temporary and is closed at the end of its statement. The mode is set afterwards
// because the umask would trim it at creation and an existing file would keep its old one.
void Put(const fs::path& path, const std::string& bytes, mode_t mode = 0644)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    ::chmod(path.c_str(), mode);
}

mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    // lstat looks at a link itself, not at what it points to, so a link left at the target does
    // not pass with the mode of another file. Zero means that nothing is there.
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Owns a folder of its own for one test and deletes it at the end. Copying is forbidden because
// two copies would both delete the same folder.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp replaces the six X characters in place, so it needs a string that can be
        // changed.
        std::string pattern = (fs::temp_directory_path() / "qm-files-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        ::chmod(folder.c_str(), 0755); // an outsider may look in, not write
    }
    // Write permission comes back first, since one case takes it away and the contents could not
    // be removed without it. The error code overload keeps a failed removal from throwing out of a
    // destructor.
    ~Scratch()
    {
        ::chmod(folder.c_str(), 0755);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path folder;
    fs::path Target() const { return folder / "Quilts.SAV"; }
    fs::path Victim() const { return folder / "victim"; }
};

const std::string kOld = "the old save";
const std::string kVictim = "someone else's file";

// The same bytes on every run, beginning "0,7919,15838,". At a little over 300000 bytes the data
// is long enough for a size limit to stop it part of the way through.
std::string NewBytes()
{
    std::string bytes;
    for (int i = 0; bytes.size() < 300000; ++i)
        bytes += std::to_string(i * 7919) + ',';
    return bytes;
}

// The stage is where the write must end, and the fields with defaults add conditions only where a
// case needs them. The arrange function runs in the parent, before any limit or change of user.
struct WriteCase {
    const char* name;
    std::function<void(const Scratch&)> arrange;
    WriteStage stage;
    bool replaced;           // the target holds the new bytes afterwards (else the old ones, or nothing)
    mode_t mode = 0;         // the target's permissions afterwards, when not 0
    double sizeLimit = -1;   // a file-size limit as a part of the new bytes (the disk is full)
    bool asOutsider = false; // written by someone who may not write the folder
};

// Writes in a child; answers the stage it reached (or -1 when it did not end by itself).
int WriteInChild(const WriteCase& c, const fs::path& target, const std::string& bytes)
{
    // Expectations failing in the child would not reach the parent, so the exit code carries the
    // result. The child leaves with _exit, which skips the test program's own cleanup and does not
    // flush its copied buffers twice.
    const pid_t child = ::fork();
    if (child == 0) {
        // Going over the file-size limit raises this signal, which would kill the child. Ignored,
        // it lets the write fail with an error instead, much as a full disk does.
        std::signal(SIGXFSZ, SIG_IGN);
        ::alarm(20); // a write that blocks (on a FIFO, say) fails the case instead of hanging it
        if (c.sizeLimit >= 0) {
            // A fraction of the data: 0 lets no byte through, 0.5 stops at about 150000, and
            // 0.99999 stops only a few bytes before the end.
            const rlimit limit { rlim_t(double(bytes.size()) * c.sizeLimit),
                                 rlim_t(double(bytes.size()) * c.sizeLimit) };
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(100);
        }
        // Root may write a folder whatever its mode, so only a root run has to change user; for
        // others the mode is enough. The group goes first, because after setuid the right to
        // change it is gone.
        if (c.asOutsider && ::geteuid() == 0 && (::setgid(kOutsider) != 0 || ::setuid(kOutsider) != 0))
            ::_exit(101);
        const WriteResult result = WriteWholeFile(target.string(), bytes);
        // The exit code has no room for the message, so an unexpected stage is explained on
        // stderr.
        if (result.stage != c.stage)
            std::fprintf(stderr, "%s\n", result.error.c_str());
        ::_exit(int(result.stage));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal, such as the alarm after 20 seconds, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* const kGuessableNames[] = { "Quilts.SAV.new", "Quilts.SAV.tmp",        ".Quilts.SAV.tmp",
                                        "Quilts.SAV~",    "Quilts.SAV.new-000000", "QmDemo.SAV" };

const WriteCase kWriteCases[] = {
    { "NewFile", [](const Scratch&) {}, WriteStage::Done, true, 0600 },
    { "ReplacesTheOldKeepingItsMode", [](const Scratch& s) { Put(s.Target(), kOld, 0640); }, WriteStage::Done, true,
      0640 },
    { "LinkAtTheTargetIsReplacedNotFollowed", [](const Scratch& s) { fs::create_symlink(s.Victim(), s.Target()); },
      WriteStage::Done, true, 0600 },
    { "DanglingLinkAtTheTarget",
      [](const Scratch& s) { fs::create_symlink(s.folder / "made-through-the-link", s.Target()); }, WriteStage::Done,
      true, 0600 },
    { "LinksAtGuessableTemporaryNames",
      [](const Scratch& s) {
          // Every guessable name leads to the victim, so opening one of them for writing would
          // change the victim's contents.
          Put(s.Target(), kOld);
          for (const char* name : kGuessableNames)
              fs::create_symlink(s.Victim(), s.folder / name);
      },
      WriteStage::Done, true },
    { "TargetIsAFolder", [](const Scratch& s) { fs::create_directory(s.Target()); }, WriteStage::Create, false },
    { "TargetIsAFifo", [](const Scratch& s) { ::mkfifo(s.Target().c_str(), 0600); }, WriteStage::Write, false },
    { "FolderNotWritable",
      [](const Scratch& s) {
          // The old file stays writable for its owner; what is refused is making a new file beside
          // it, hence the Create stage.
          Put(s.Target(), kOld);
          ::chmod(s.folder.c_str(), 0555);
      },
      WriteStage::Create, false, 0, -1, true },
    { "DiskFullAtOnce", [](const Scratch& s) { Put(s.Target(), kOld); }, WriteStage::Write, false, 0, 0.0 },
    { "DiskFullHalfWay", [](const Scratch& s) { Put(s.Target(), kOld); }, WriteStage::Write, false, 0, 0.5 },
    { "DiskFullAtTheLastByte", [](const Scratch& s) { Put(s.Target(), kOld); }, WriteStage::Write, false, 0, 0.99999 },
};

class WholeFileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WholeFileWrite, LeavesTheNewFileWholeOrTheOldOneUntouched)
{
    const WriteCase& c = GetParam();
    Scratch scratch;
    ASSERT_FALSE(scratch.folder.empty());
    // Written before the case is arranged, so that links to it point at a real file.
    Put(scratch.Victim(), kVictim);
    c.arrange(scratch);
    // Looks at the link itself: a link at the target does not count as an old file, even though it
    // leads to a regular one.
    const bool hadOld = fs::is_regular_file(fs::symlink_status(scratch.Target()));
    const std::string bytes = NewBytes();

    EXPECT_EQ(WriteInChild(c, scratch.Target(), bytes), int(c.stage));

    EXPECT_EQ(Contents(scratch.Victim()), kVictim) << "a planted link was followed";
    EXPECT_FALSE(fs::exists(scratch.folder / "made-through-the-link"));
    // With a folder or a FIFO at the target, a failed write must not have put a regular file in
    // its place.
    if (c.stage != WriteStage::Done && !hadOld) {
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(scratch.Target()))) << "something took the target's place";
    }
    if (c.replaced) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(scratch.Target())));
        // Compared inside EXPECT_TRUE so that a failure does not print both 300000-byte strings.
        EXPECT_TRUE(Contents(scratch.Target()) == bytes) << "the new file is not whole";
    } else if (hadOld) {
        EXPECT_EQ(Contents(scratch.Target()), kOld);
    }
    if (c.mode != 0) {
        EXPECT_EQ(ModeOf(scratch.Target()), c.mode);
    }
    for (const char* name : kGuessableNames) {
        // A planted link may remain or be absent, but a regular file under one of these names
        // means that the writer used it. The status is taken without following the link.
        if (fs::exists(fs::symlink_status(scratch.folder / name))) {
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(scratch.folder / name))) << name;
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.folder)) {
        const std::string name = entry.path().filename().string();
        // Any name with ".new-" in it counts as a leftover temporary file, apart from the one link
        // planted under such a name.
        EXPECT_TRUE(name.find(".new-") == std::string::npos || name == "Quilts.SAV.new-000000")
            << "left behind: " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WholeFileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const ::testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

TEST(WholeFileWriteError, SaysWhy)
{
    Scratch scratch;
    // The parent folder does not exist, so the write fails at its first stage. The message must
    // name the path and give the system's reason.
    const WriteResult missing = WriteWholeFile((scratch.folder / "no-such-folder" / "x").string(), "bytes");
    EXPECT_EQ(missing.stage, WriteStage::Create);
    EXPECT_NE(missing.error.find("no-such-folder"), std::string::npos) << missing.error;
    EXPECT_NE(missing.error.find(std::strerror(ENOENT)), std::string::npos) << missing.error;
    // No bytes at all is a valid write and gives an empty file, not an error.
    const WriteResult written = WriteWholeFile(scratch.Target().string(), "");
    EXPECT_TRUE(written.Written()) << written.error;
    EXPECT_TRUE(written.error.empty());
    EXPECT_EQ(Contents(scratch.Target()), "");
}

// --- Telling a plain file from a special one ---------------------------------------

struct KindCase {
    // The function creates the object and returns the path to ask about. A missing file is not
    // refused, since it is not a special one.
    const char* name;
    std::function<fs::path(const Scratch&)> make;
    bool refused;
};

// Binding creates the socket's entry in the folder, and closing the descriptor leaves it there.
// The zeroed address and the copy one byte short keep the path terminated.
fs::path Socket(const Scratch& s)
{
    const fs::path path = s.folder / "photo.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
    return path;
}

const KindCase kKindCases[] = {
    { "PlainFile",
      [](const Scratch& s) {
          Put(s.folder / "photo.jpg", "x");
          return s.folder / "photo.jpg";
      },
      false },
    { "LinkToAPlainFile",
      [](const Scratch& s) {
          Put(s.Victim(), "x");
          // Together with LinkToADevice this shows that a link is judged by what it leads to.
          fs::create_symlink(s.Victim(), s.folder / "photo.jpg");
          return s.folder / "photo.jpg";
      },
      false },
    { "Missing", [](const Scratch& s) { return s.folder / "photo.jpg"; }, false },
    { "Fifo",
      [](const Scratch& s) {
          ::mkfifo((s.folder / "photo.jpg").c_str(), 0600);
          return s.folder / "photo.jpg";
      },
      true },
    { "Folder",
      [](const Scratch& s) {
          fs::create_directory(s.folder / "photo.jpg");
          return s.folder / "photo.jpg";
      },
      true },
    { "Device", [](const Scratch&) { return fs::path("/dev/null"); }, true },
    { "Socket", Socket, true },
    { "LinkToADevice",
      [](const Scratch& s) {
          fs::create_symlink("/dev/zero", s.folder / "photo.jpg");
          return s.folder / "photo.jpg";
      },
      true },
};

class SpecialFile : public ::testing::TestWithParam<KindCase> {};

TEST_P(SpecialFile, IsRefusedByNameWithoutBeingOpened)
{
    Scratch scratch;
    const fs::path path = GetParam().make(scratch);
    const std::string refusal = SpecialFileRefusal(path.string());
    if (!GetParam().refused) {
        EXPECT_EQ(refusal, "");
        return;
    }
    // Only the last part of the path is quoted, so /dev/null is reported as "null". For a link it
    // is the link's own name, not that of its destination.
    EXPECT_EQ(refusal, "\"" + path.filename().string() + "\" is not a file.");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SpecialFile, ::testing::ValuesIn(kKindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

} // namespace
} // namespace qm::files
