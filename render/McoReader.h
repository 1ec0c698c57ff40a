// Reading picture library (MCO) files: the open file with its directory
// image, names read on demand, picture blocks and their "r16c" decoding.
//
// The file is outside input. Every offset, count and length is checked
// against the directory image or the file before it is followed, so that a
// damaged file gives a result code and never a read outside a buffer:
// structure that does not fit gives RENDER_E_FORMAT, data that the file
// does not hold RENDER_E_READ. Failed file operations are reported to the
// read-error callback, which may abandon the call by throwing; everything
// here holds its resources in RAII members so that nothing leaks then.
#pragma once
#include "render/Render.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace qm::render {

// Where failed file operations are reported ("Qvrrende read error", ...).
class ReadErrors {
public:
    ReadErrors() = default;
    ReadErrors(ReadErrorCallback callback, void* value) : callback_(callback), value_(value) {}
    // May throw: a callback abandons the caller's call that way.
    void Report(const char* message) const
    {
        if (callback_)
            callback_(value_, message);
    }

private:
    ReadErrorCallback callback_ = nullptr;
    void* value_ = nullptr;
};

struct PictureEntry {
    uint32_t block = 0;    // file offset of the picture block; 0 = embedded
    uint32_t embedded = 0; // directory offset of an embedded picture
};

// Length word, width and height of a picture block whose tag is "r16c".
struct BlockPrefix {
    uint32_t length = 0; // bytes after the length word
    int16_t width = 0;
    int16_t height = 0;
};

// One open MCO file.
class McoLibrary {
public:
    // Opens and reads header and directory. Results: 0, RENDER_E_OPEN,
    // RENDER_E_VERSION, RENDER_E_READ, RENDER_E_FORMAT, RENDER_E_NO_MEMORY.
    static RenderResult Open(const char* path, const ReadErrors& errors, std::unique_ptr<McoLibrary>& library);

    // Closes the file, reporting a failed close; the library is then unusable.
    void Close(const ReadErrors& errors);

    int32_t AlbumCount() const { return int32_t(albums_.size()); }
    int32_t PictureCount(int32_t album) const { return albums_[album].pictureCount; }
    PictureEntry Entry(int32_t album, int32_t picture) const;

    // Name `index` of the album name list, or of an album's picture names.
    RenderResult ReadAlbumName(int32_t album, int32_t size, char* buffer, const ReadErrors& errors);
    RenderResult ReadPictureName(int32_t album, int32_t picture, int32_t size, char* buffer, const ReadErrors& errors);

    // Width and height of an embedded picture: RENDER_E_FORMAT when its
    // record does not lie inside the directory.
    RenderResult EmbeddedSize(const PictureEntry& entry, int32_t& width, int32_t& height) const;

    // Reads the start of a picture block: RENDER_E_FORMAT for a wrong tag or
    // a block that does not fit the file, RENDER_E_READ for a failed read.
    RenderResult ReadBlockPrefix(uint32_t offset, BlockPrefix& prefix, const ReadErrors& errors);

    // Reads the code stream of a block whose prefix was just read.
    RenderResult ReadCodes(uint32_t offset, const BlockPrefix& prefix, std::vector<uint8_t>& codes,
                           const ReadErrors& errors);

    // The directory image (the auxiliary table's level-2 slots cleared).
    const std::vector<uint8_t>& Directory() const { return directory_; }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    struct Album {
        uint32_t record = 0;       // directory offset of the album record
        int32_t pictureCount = 0;  // 0 when the record says none
        uint32_t pictureNames = 0; // file offset of the picture name list
    };

    RenderResult ReadHeaderAndDirectory(const ReadErrors& errors);
    RenderResult WalkAuxiliaryTable(uint32_t offset);
    RenderResult WalkAlbumTable(uint32_t offset);
    RenderResult ReadName(uint32_t list, int32_t index, int32_t size, char* buffer, const ReadErrors& errors);

    bool Seek(uint64_t offset, const ReadErrors& errors);
    bool Read(void* buffer, size_t bytes, const ReadErrors& errors);
    int Get(const ReadErrors& errors); // -1 at the end of the file or on an error

    std::unique_ptr<std::FILE, FileCloser> file_;
    uint64_t fileSize_ = 0;
    std::vector<uint8_t> directory_;
    uint32_t albumNames_ = 0; // file offset of the album name list
    std::vector<Album> albums_;
};

// Decodes an "r16c" code stream into 16-bit rows, bottom-up, `pitch` pixels
// apart (the bottom row at `bits`). RENDER_E_FORMAT when the stream ends
// early, a copy reaches outside the pixels already decoded or runs past its
// row; the pixels then hold what was decoded so far.
RenderResult DecodeR16c(const uint8_t* codes, size_t size, int32_t width, int32_t height, uint16_t* bits,
                        int64_t pitch);

} // namespace qm::render

// The record behind a library handle: plain at the C boundary, RAII inside.
struct LibraryHandle {
    char tag[4] = { 'L', 'i', 'b', 'r' };
    std::unique_ptr<qm::render::McoLibrary> library;
    LibraryHandle* next = nullptr; // in the state's list of open libraries
    LibraryHandle* prev = nullptr;
};
