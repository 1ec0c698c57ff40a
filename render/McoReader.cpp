// Reading MCO files. Sections: file operations (each failure reported with
// its fixed text), open (header, directory, the two table walks), names,
// picture blocks.
#include "render/McoReader.h"

#include "platform/Files.h"
#include "render/McoFormat.h"

#include <algorithm>
#include <new>
#include <unordered_set>

namespace qm::render {

namespace {

constexpr const char* kOpenError = "Qvrrende open error";
constexpr const char* kReadError = "Qvrrende read error";
constexpr const char* kSeekError = "Qvrrende seek error";
constexpr const char* kGetError = "Qvrrende get error";
constexpr const char* kCloseError = "Qvrrende close error";

// True when `count` records of `recordSize` bytes after a `headSize`-byte
// head at `offset` lie inside `size` bytes. 64-bit sums cannot overflow:
// every term is below 2^35.
bool Fits(uint64_t size, uint64_t offset, uint64_t headSize, uint64_t count = 0, uint64_t recordSize = 0)
{
    return offset <= size && headSize + count * recordSize <= size - offset;
}

// A count word: 0 or less means none.
uint32_t CountAt(const std::vector<uint8_t>& image, uint32_t offset)
{
    const int32_t count = int32_t(mco::LoadU32(&image[offset]));
    return count > 0 ? uint32_t(count) : 0;
}

} // namespace

// ---- file operations -------------------------------------------------------

bool McoLibrary::Seek(uint64_t offset, const ReadErrors& errors)
{
    std::clearerr(file_.get());
    // Offsets come from the file: one past its end is refused here rather
    // than left to fail later as a short read.
    if (offset > fileSize_ || std::fseek(file_.get(), long(offset), SEEK_SET) != 0 || std::ferror(file_.get())) {
        errors.Report(kSeekError);
        return false;
    }
    return true;
}

bool McoLibrary::Read(void* buffer, size_t bytes, const ReadErrors& errors)
{
    if (bytes == 0)
        return true;
    std::clearerr(file_.get());
    if (std::fread(buffer, 1, bytes, file_.get()) != bytes || std::ferror(file_.get())) {
        errors.Report(kReadError);
        return false;
    }
    return true;
}

int McoLibrary::Get(const ReadErrors& errors)
{
    const int c = std::fgetc(file_.get());
    if (c == EOF || std::ferror(file_.get())) {
        std::clearerr(file_.get());
        errors.Report(kGetError);
        return -1;
    }
    return c;
}

void McoLibrary::Close(const ReadErrors& errors)
{
    if (!file_)
        return;
    std::FILE* file = file_.release();
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 || failed)
        errors.Report(kCloseError);
}

// ---- open ------------------------------------------------------------------

RenderResult McoLibrary::Open(const char* path, const ReadErrors& errors, std::unique_ptr<McoLibrary>& library)
{
    library.reset();
    auto opened = std::make_unique<McoLibrary>();
    // Only a plain file is opened: a FIFO without a writer would block here.
    const bool plain = path && qm::files::SpecialFileRefusal(path).empty();
    opened->file_.reset(plain ? std::fopen(path, "rb") : nullptr);
    if (!opened->file_) {
        errors.Report(kOpenError);
        return RENDER_E_OPEN;
    }
    std::FILE* file = opened->file_.get();
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long size = std::ftell(file);
        opened->fileSize_ = size > 0 ? uint64_t(size) : 0;
    }
    const RenderResult result = opened->ReadHeaderAndDirectory(errors);
    if (result == RENDER_OK)
        library = std::move(opened);
    return result;
}

RenderResult McoLibrary::ReadHeaderAndDirectory(const ReadErrors& errors)
{
    uint8_t version[4];
    if (!Seek(mco::kHeaderOffset, errors) || !Read(version, sizeof version, errors))
        return RENDER_E_READ;
    const uint32_t v = mco::LoadU32(version);
    if (v != 1 && v != 2)
        return RENDER_E_VERSION;
    uint8_t words[mco::kHeaderSize - 4];
    if (!Read(words, 4, errors) || !Read(words + 4, 24, errors))
        return RENDER_E_READ;
    const auto word = [&](mco::HeaderWord w) { return mco::LoadU32(words + w - 4); };
    const uint32_t position = word(mco::kDirectoryPositionWord);
    const uint32_t size = word(mco::kDirectorySizeWord);

    // A directory that the file cannot hold would be read short: say so
    // before allocating room for it.
    if (!Fits(fileSize_, position, size)) {
        errors.Report(kReadError);
        return RENDER_E_READ;
    }
    try {
        directory_.resize(size);
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
    if (!Seek(position, errors))
        return RENDER_E_READ;
    for (uint32_t done = 0; done < size;) {
        const uint32_t piece = std::min(size - done, mco::kDirectoryPieceSize);
        if (!Read(directory_.data() + done, piece, errors))
            return RENDER_E_READ;
        done += piece;
    }
    const RenderResult aux = WalkAuxiliaryTable(word(mco::kAuxiliaryTableWord));
    return aux != RENDER_OK ? aux : WalkAlbumTable(word(mco::kAlbumTableWord));
}

// The auxiliary table is read by nothing else; the walk checks that its
// three levels lie inside the directory and clears the level-2 slots. Each
// record is visited once however many pairs lead to it, so a file whose
// pairs all point at one record costs no more than its size.
RenderResult McoLibrary::WalkAuxiliaryTable(uint32_t offset)
{
    const uint64_t size = directory_.size();
    if (!Fits(size, offset, 4))
        return RENDER_E_FORMAT;
    const uint32_t count1 = CountAt(directory_, offset);
    if (!Fits(size, offset, 4, count1, 8))
        return RENDER_E_FORMAT;
    std::unordered_set<uint32_t> seen2;
    std::unordered_set<uint32_t> seen3;
    for (uint32_t i = 0; i < count1; ++i) {
        const uint32_t level2 = mco::LoadU32(&directory_[offset + 8 + 8 * i]);
        if (!seen2.insert(level2).second)
            continue;
        if (!Fits(size, level2, 4))
            return RENDER_E_FORMAT;
        const uint32_t count2 = CountAt(directory_, level2);
        if (!Fits(size, level2, 4, count2, 8))
            return RENDER_E_FORMAT;
        for (uint32_t j = 0; j < count2; ++j) {
            uint8_t* pair = &directory_[level2 + 4 + 8 * j];
            const uint32_t level3 = mco::LoadU32(pair + 4);
            if (level3 == 0)
                continue;
            mco::StoreU32(pair, 0);
            if (!seen3.insert(level3).second)
                continue;
            if (!Fits(size, level3, 4))
                return RENDER_E_FORMAT;
            const uint32_t count3 = CountAt(directory_, level3);
            if (!Fits(size, level3, 4, count3, 8))
                return RENDER_E_FORMAT;
            for (uint32_t k = 0; k < count3; ++k) {
                if (mco::LoadU32(&directory_[level3 + 8 + 8 * k]) >= size)
                    return RENDER_E_FORMAT;
            }
        }
    }
    return RENDER_OK;
}

RenderResult McoLibrary::WalkAlbumTable(uint32_t offset)
{
    const uint64_t size = directory_.size();
    if (!Fits(size, offset, 8))
        return RENDER_E_FORMAT;
    const uint32_t count = CountAt(directory_, offset);
    if (!Fits(size, offset, 8, count, 4))
        return RENDER_E_FORMAT;
    albumNames_ = mco::LoadU32(&directory_[offset + 4]);
    try {
        albums_.resize(count);
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
    for (uint32_t i = 0; i < count; ++i) {
        Album& album = albums_[i];
        album.record = mco::LoadU32(&directory_[offset + 8 + 4 * i]);
        if (!Fits(size, album.record, 8))
            return RENDER_E_FORMAT;
        album.pictureCount = int32_t(CountAt(directory_, album.record));
        album.pictureNames = mco::LoadU32(&directory_[album.record + 4]);
        if (!Fits(size, album.record, 8, uint32_t(album.pictureCount), 8))
            return RENDER_E_FORMAT;
    }
    return RENDER_OK;
}

PictureEntry McoLibrary::Entry(int32_t album, int32_t picture) const
{
    const uint8_t* pair = &directory_[albums_[album].record + 8 + 8 * uint32_t(picture)];
    return { mco::LoadU32(pair), mco::LoadU32(pair + 4) };
}

// ---- names -----------------------------------------------------------------

RenderResult McoLibrary::ReadAlbumName(int32_t album, int32_t size, char* buffer, const ReadErrors& errors)
{
    return ReadName(albumNames_, album, size, buffer, errors);
}

RenderResult McoLibrary::ReadPictureName(int32_t album, int32_t picture, int32_t size, char* buffer,
                                         const ReadErrors& errors)
{
    return ReadName(albums_[album].pictureNames, picture, size, buffer, errors);
}

// Names have no stored length: skip `index` strings, then copy one. A name
// read that meets the end of the file stores 0xFF for each missing byte, so
// it ends only when the buffer is full (RENDER_E_READ).
RenderResult McoLibrary::ReadName(uint32_t list, int32_t index, int32_t size, char* buffer, const ReadErrors& errors)
{
    if (!Seek(list, errors))
        return RENDER_E_READ;
    for (int32_t n = 0; n < index; ++n) {
        int c;
        do
            c = Get(errors);
        while (c > 0);
    }
    if (size < 1 || !buffer)
        return RENDER_E_READ;
    for (int32_t i = 0; i < size; ++i) {
        const int c = Get(errors);
        buffer[i] = char(c < 0 ? 0xFF : c);
        if (c == 0)
            return RENDER_OK;
    }
    return RENDER_E_READ;
}

// ---- picture blocks ----------------------------------------------------------

RenderResult McoLibrary::EmbeddedSize(const PictureEntry& entry, int32_t& width, int32_t& height) const
{
    if (!Fits(directory_.size(), entry.embedded, 4))
        return RENDER_E_FORMAT;
    width = mco::LoadI16(&directory_[entry.embedded]);
    height = mco::LoadI16(&directory_[entry.embedded + 2]);
    return RENDER_OK;
}

RenderResult McoLibrary::ReadBlockPrefix(uint32_t offset, BlockPrefix& prefix, const ReadErrors& errors)
{
    uint8_t bytes[mco::kBlockPrefixSize];
    if (!Seek(offset, errors) || !Read(bytes, sizeof bytes, errors))
        return RENDER_E_READ;
    const uint32_t length = mco::LoadU32(bytes);
    if (std::memcmp(bytes + 4, mco::kPictureTag, 4) != 0 || length < 8
        || !Fits(fileSize_, offset, 4 + uint64_t(length)))
        return RENDER_E_FORMAT;
    prefix = { length, mco::LoadI16(bytes + 8), mco::LoadI16(bytes + 10) };
    return RENDER_OK;
}

RenderResult McoLibrary::ReadCodes(uint32_t offset, const BlockPrefix& prefix, std::vector<uint8_t>& codes,
                                   const ReadErrors& errors)
{
    try {
        codes.resize(prefix.length - 8);
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
    if (!Seek(uint64_t(offset) + mco::kBlockPrefixSize, errors) || !Read(codes.data(), codes.size(), errors))
        return RENDER_E_READ;
    return RENDER_OK;
}

} // namespace qm::render
