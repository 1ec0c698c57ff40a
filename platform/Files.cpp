#include "platform/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::files {

namespace {

constexpr mode_t kPrivateMode = 0600;
constexpr int kNameAttempts = 16;
constexpr size_t kCheckChunk = 1 << 16;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now, reporting what close reports (a delayed write error shows there).
    int Close() { return ::close(std::exchange(m_fd, -1)); }

private:
    int m_fd;
};

std::string Why(const std::string& what, int error) { return what + ": " + std::strerror(error); }

WriteResult Failed(WriteStage stage, const std::string& what, int error) { return { stage, Why(what, error) }; }

// Twelve letters nobody can guess beforehand: another user cannot plant a
// link under the name before the file is made (it is made exclusively
// anyway; the name only spares the retries).
std::string UnpredictableSuffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 12> random {};
    if (getrandom(random.data(), random.size(), 0) != ssize_t(random.size())) {
        std::random_device device;
        for (unsigned char& r : random)
            r = static_cast<unsigned char>(device());
    }
    std::string suffix;
    for (unsigned char r : random)
        suffix += kLetters[r % (sizeof kLetters - 1)];
    return suffix;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// The file holds exactly the bytes: what was written reached the file whole.
bool ReadsBackAs(int fd, std::string_view bytes)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    if (info.st_size != off_t(bytes.size())) {
        errno = EIO;
        return false;
    }
    std::string chunk(std::min(kCheckChunk, bytes.size()), '\0');
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t got = ::pread(fd, chunk.data(), std::min(chunk.size(), bytes.size() - at), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || std::memcmp(chunk.data(), bytes.data() + at, size_t(got)) != 0) {
            if (got >= 0)
                errno = EIO;
            return false;
        }
        at += size_t(got);
    }
    return true;
}

struct Target {
    std::string folder;
    std::string name;
};

Target SplitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return { ".", path };
    return { slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1) };
}

// A fresh file in the folder, made exclusively and without following a link.
int CreateFresh(int folder, const std::string& name, std::string& made)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        made = name + ".new-" + UnpredictableSuffix();
        const int fd = ::openat(folder, made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateMode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Writes, checks and puts the fresh file in place; errno tells why not.
bool FillAndPlace(int folder, FileDescriptor& fresh, const Target& target, const std::string& made,
                  std::string_view bytes, mode_t mode, std::string& step)
{
    step = "cannot set the permissions of " + made;
    if (::fchmod(fresh.Get(), mode) != 0)
        return false;
    step = "cannot write " + made;
    if (!WriteAll(fresh.Get(), bytes))
        return false;
    step = "cannot sync " + made;
    if (::fsync(fresh.Get()) != 0)
        return false;
    step = made + " does not read back as written";
    if (!ReadsBackAs(fresh.Get(), bytes))
        return false;
    step = "cannot close " + made;
    if (fresh.Close() != 0)
        return false;
    step = "cannot put " + made + " in the place of " + target.name;
    return ::renameat(folder, made.c_str(), folder, target.name.c_str()) == 0;
}

} // namespace

WriteResult WriteWholeFile(const std::string& path, std::string_view bytes)
{
    const Target target = SplitPath(path);
    if (target.name.empty() || target.name == "." || target.name == "..")
        return Failed(WriteStage::Create, path + " names a folder", EISDIR);
    const FileDescriptor folder(::open(target.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.IsOpen())
        return Failed(WriteStage::Create, "cannot open the folder " + target.folder, errno);

    // The old file's permissions carry over; a link or a new name gets the
    // owner's only. A folder in the way leaves no room for the file; a
    // device, FIFO or socket is neither written into nor replaced.
    mode_t mode = kPrivateMode;
    struct stat old {};
    if (::fstatat(folder.Get(), target.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISDIR(old.st_mode))
            return Failed(WriteStage::Create, path + " is a folder", EISDIR);
        if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
            return Failed(WriteStage::Write, path + " is not a file", EINVAL);
        if (S_ISREG(old.st_mode))
            mode = old.st_mode & 0777;
    }

    std::string made;
    FileDescriptor fresh(CreateFresh(folder.Get(), target.name, made));
    if (!fresh.IsOpen())
        return Failed(WriteStage::Create, "cannot make a file in " + target.folder, errno);
    std::string step;
    if (!FillAndPlace(folder.Get(), fresh, target, made, bytes, mode, step)) {
        const int error = errno;
        ::unlinkat(folder.Get(), made.c_str(), 0);
        return Failed(WriteStage::Write, step, error);
    }
    // The rename is on the disk only once the folder is; a file system that
    // cannot sync folders has nothing to sync.
    if (::fsync(folder.Get()) != 0 && errno != EINVAL && errno != ENOTSUP)
        return Failed(WriteStage::Write, "cannot sync the folder " + target.folder, errno);
    return {};
}

std::string SpecialFileRefusal(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    std::string shown = path;
    while (shown.size() > 1 && shown.back() == '/')
        shown.pop_back();
    return "\"" + SplitPath(shown).name + "\" is not a file.";
}

} // namespace qm::files
