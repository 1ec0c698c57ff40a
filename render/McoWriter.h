// Writes picture library (MCO) files: albums of named 15-bit pictures.
//
// Building a library has two stages so that callers can spread the slow
// one over threads: EncodePicture turns each picture into its "r16c" block
// (independent per picture), AssembleLibrary lays the blocks out with the
// header, directory and name lists. BuildLibrary does both in turn.
//
// Errors in what the caller asks for (a name holding a 0 byte, a picture
// wider than 32767 pixels, too few pixels) throw std::invalid_argument.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm::mco {

// A picture to store. Pixels are 5-5-5 (bit 15 is dropped), the top row
// first, width x height of them.
struct PictureSource {
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
};

struct AlbumSource {
    std::string name;
    std::vector<PictureSource> pictures;
};

// One picture ready for the file: either a whole "r16c" block, or an
// embedded picture that lives in the directory (readers only size those).
struct EncodedPicture {
    std::string name;
    std::vector<uint8_t> block;
    bool embedded = false;
};

struct EncodedAlbum {
    std::string name;
    std::vector<EncodedPicture> pictures;
};

struct LibraryOptions {
    uint32_t version = 2;
    // The auxiliary table's shape: element i is level-2 record i, and its
    // values the pair counts of that record's level-3 records; a negative
    // value gives a pair without a level-3 record (second word 0).
    std::vector<std::vector<int32_t>> auxiliary;
};

// Where everything went, so that tests can damage a file at a known place.
// Table and record positions are directory offsets; names and blocks are
// file offsets.
struct LibraryLayout {
    struct Album {
        uint32_t record = 0;            // directory offset of the album record
        uint32_t pictureNames = 0;      // file offset of the picture name list
        std::vector<uint32_t> blocks;   // file offset of each picture block, 0 when embedded
        std::vector<uint32_t> embedded; // directory offset of each embedded picture, else 0
    };
    uint32_t directoryPosition = 0;
    uint32_t directorySize = 0;
    uint32_t albumTable = 0;
    uint32_t auxiliaryTable = 0;
    uint32_t albumNames = 0;
    std::vector<Album> albums;
};

struct BuiltLibrary {
    std::vector<uint8_t> bytes;
    LibraryLayout layout;
};

// The code stream of a picture: literals and copy codes, greedy longest
// copy first. Every copy reads only pixels decoded before it and stays
// inside its row.
std::vector<uint8_t> EncodeCodes(const uint16_t* pixels, int32_t width, int32_t height);

// A whole picture block: length, tag, width, height, codes.
EncodedPicture EncodePicture(const PictureSource& picture);

// An embedded picture of the given size (8-bit pixels, all 0).
EncodedPicture EmbeddedPicture(std::string name, int16_t width, int16_t height);

BuiltLibrary AssembleLibrary(const std::vector<EncodedAlbum>& albums, const LibraryOptions& options = {});
BuiltLibrary BuildLibrary(const std::vector<AlbumSource>& albums, const LibraryOptions& options = {});

// Writes bytes to a file; false when the file cannot be written whole.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace qm::mco
