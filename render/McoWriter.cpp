// Lays out a picture library: prologue, header, directory (album table,
// album records, auxiliary table, embedded pictures), name lists, blocks.
#include "render/McoWriter.h"

#include "render/McoFormat.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>

namespace qm::mco {

namespace {

// The array's closing 0 byte is copied into the file too, so all 29 bytes must fit below
// kHeaderOffset; header words stored later would otherwise overwrite the tail.
constexpr char kPrologue[] = "Quiltmark picture library\r\n\x1a";
constexpr uint32_t kLevel2Slot = 0xFFFFFFFF; // readers clear it to 0 at open

// A growing byte image with little-endian stores at any offset.
class Image {
public:
    uint32_t Size() const { return uint32_t(bytes_.size()); }
    // Returns the offset of the new bytes, which start as 0; callers rely on that for every word
    // they never store. Offsets stay usable as the image grows, whereas pointers into it may not.
    uint32_t Append(size_t count)
    {
        const size_t at = bytes_.size();
        if (at + count > std::numeric_limits<uint32_t>::max())
            throw std::invalid_argument("the library would exceed 4 GiB");
        bytes_.resize(at + count);
        return uint32_t(at);
    }
    uint32_t AppendBytes(const std::vector<uint8_t>& bytes)
    {
        const uint32_t at = Append(bytes.size());
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + at);
        return at;
    }
    // There is no bounds check: the four bytes at `at` must have been appended already.
    void Put32(uint32_t at, uint32_t v) { StoreU32(&bytes_[at], v); }
    std::vector<uint8_t>& Bytes() { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The lists end each name with a 0, so a 0 inside a name would split it and shift every name after
// it.
void CheckName(const std::string& name)
{
    if (name.find('\0') != std::string::npos)
        throw std::invalid_argument("a name may not hold a 0 byte");
}

// Names carry no index or length, only their order. An empty name still takes its 0 byte: "ab" and
// "" give 4 bytes.
std::vector<uint8_t> NameList(const std::vector<const std::string*>& names)
{
    std::vector<uint8_t> list;
    for (const std::string* name : names) {
        CheckName(*name);
        list.insert(list.end(), name->begin(), name->end());
        list.push_back(0);
    }
    return list;
}

// A record of a count word, `head` more bytes and `count` pairs; returns
// its directory offset.
uint32_t AppendPairRecord(Image& directory, size_t count, size_t head = 0)
{
    // Only the count is stored here, the rest stays 0 for the caller. Three pairs with a head of 4
    // take 4 + 4 + 24 = 32 bytes.
    const uint32_t at = directory.Append(4 + head + 8 * count);
    directory.Put32(at, uint32_t(count));
    return at;
}

// Each level-2 record is followed directly by its level-3 records. With shape {{2, -1}} and level
// 1 at L, level 2 lies at L + 12 and its one level-3 record at L + 32, ending at L + 52.
uint32_t AppendAuxiliaryTable(Image& directory, const std::vector<std::vector<int32_t>>& shape)
{
    const uint32_t level1 = AppendPairRecord(directory, shape.size());
    for (size_t i = 0; i < shape.size(); ++i) {
        const uint32_t level2 = AppendPairRecord(directory, shape[i].size());
        directory.Put32(level1 + 8 + 8 * uint32_t(i), level2);
        for (size_t j = 0; j < shape[i].size(); ++j) {
            const uint32_t pair = level2 + 4 + 8 * uint32_t(j);
            // A count of 0 is not skipped: it gets a level-3 record holding just its count word.
            if (shape[i][j] < 0)
                continue; // no level-3 record: both words 0
            const uint32_t level3 = AppendPairRecord(directory, size_t(shape[i][j]));
            directory.Put32(pair, kLevel2Slot);
            directory.Put32(pair + 4, level3);
            // Each level-3 pair points back at the album table.
        }
    }
    return level1;
}

} // namespace

EncodedPicture EmbeddedPicture(std::string name, int16_t width, int16_t height)
{
    EncodedPicture picture;
    picture.name = std::move(name);
    picture.embedded = true;
    // A zero or negative side gives a block of the two size fields alone, with the sides stored as
    // passed; 3 x 2 gives 10 bytes.
    const size_t pixels = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    picture.block.resize(4 + pixels);
    StoreI16(picture.block.data(), width);
    StoreI16(picture.block.data() + 2, height);
    return picture;
}

BuiltLibrary AssembleLibrary(const std::vector<EncodedAlbum>& albums, const LibraryOptions& options)
{
    BuiltLibrary built;
    LibraryLayout& layout = built.layout;

    // The directory: album table first, then the album records, the
    // auxiliary table and the embedded pictures.
    Image directory;
    // As the first append this lands at directory offset 0, so the zero words left in level-3
    // pairs already name the album table. The 8 bytes are the count and the album name list's
    // offset.
    layout.albumTable = directory.Append(8 + 4 * albums.size());
    directory.Put32(layout.albumTable, uint32_t(albums.size()));
    layout.albums.resize(albums.size());
    for (size_t a = 0; a < albums.size(); ++a) {
        LibraryLayout::Album& album = layout.albums[a];
        album.record = AppendPairRecord(directory, albums[a].pictures.size(), 4); // then the name list word
        directory.Put32(layout.albumTable + 8 + 4 * uint32_t(a), album.record);
        album.blocks.assign(albums[a].pictures.size(), 0);
        album.embedded.assign(albums[a].pictures.size(), 0);
    }
    layout.auxiliaryTable = AppendAuxiliaryTable(directory, options.auxiliary);
    for (size_t a = 0; a < albums.size(); ++a) {
        for (size_t p = 0; p < albums[a].pictures.size(); ++p) {
            const EncodedPicture& picture = albums[a].pictures[p];
            if (!picture.embedded)
                continue;
            const uint32_t at = directory.AppendBytes(picture.block);
            layout.albums[a].embedded[p] = at;
            // Pairs start at record + 8, and an embedded picture uses the second word of its pair:
            // for p = 2 that is record + 28. The first word, for a block's file offset, stays 0.
            directory.Put32(layout.albums[a].record + 12 + 8 * uint32_t(p), at);
        }
    }

    // The file: prologue, header, directory, name lists, blocks.
    Image file;
    file.Append(kHeaderOffset + kHeaderSize);
    std::copy(std::begin(kPrologue), std::end(kPrologue), file.Bytes().begin());
    // The directory's size is final from here on. Later steps may only store into words it already
    // has; growing it would make the copy below run over the name lists.
    layout.directoryPosition = file.Append(directory.Size());
    layout.directorySize = directory.Size();

    std::vector<const std::string*> albumNames;
    albumNames.reserve(albums.size());
    for (const EncodedAlbum& album : albums)
        albumNames.push_back(&album.name);
    layout.albumNames = file.AppendBytes(NameList(albumNames));
    // This goes into the separate directory image; the file's own directory area is still all 0.
    directory.Put32(layout.albumTable + 4, layout.albumNames);

    for (size_t a = 0; a < albums.size(); ++a) {
        std::vector<const std::string*> names;
        for (const EncodedPicture& picture : albums[a].pictures)
            names.push_back(&picture.name);
        layout.albums[a].pictureNames = file.AppendBytes(NameList(names));
        directory.Put32(layout.albums[a].record + 4, layout.albums[a].pictureNames);
    }
    for (size_t a = 0; a < albums.size(); ++a) {
        for (size_t p = 0; p < albums[a].pictures.size(); ++p) {
            const EncodedPicture& picture = albums[a].pictures[p];
            if (picture.embedded)
                continue;
            const uint32_t at = file.AppendBytes(picture.block);
            layout.albums[a].blocks[p] = at;
            directory.Put32(layout.albums[a].record + 8 + 8 * uint32_t(p), at);
        }
    }

    // Must follow the loops above, which put the name list and block offsets into the directory.
    std::copy(directory.Bytes().begin(), directory.Bytes().end(), file.Bytes().begin() + layout.directoryPosition);
    const uint32_t header = kHeaderOffset;
    file.Put32(header + kVersionWord, options.version);
    file.Put32(header + kDirectoryPositionWord, layout.directoryPosition);
    file.Put32(header + kDirectorySizeWord, layout.directorySize);
    file.Put32(header + kAuxiliaryTableWord, layout.auxiliaryTable);
    file.Put32(header + kAlbumTableWord, layout.albumTable);
    built.bytes = std::move(file.Bytes());
    return built;
}

// Encodes every picture before laying out any, so a picture that throws leaves no partial library.
// Pictures built this way are never embedded.
BuiltLibrary BuildLibrary(const std::vector<AlbumSource>& albums, const LibraryOptions& options)
{
    std::vector<EncodedAlbum> encoded;
    encoded.reserve(albums.size());
    for (const AlbumSource& album : albums) {
        EncodedAlbum& out = encoded.emplace_back();
        out.name = album.name;
        for (const PictureSource& picture : album.pictures)
            out.pictures.push_back(EncodePicture(picture));
    }
    return AssembleLibrary(encoded, options);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Opening with "wb" empties an existing file at once, so a later failure does not bring its
    // old contents back.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // release() keeps the deleter from closing the file a second time. fclose comes first in the
    // condition so that it runs even after a short write, and its result counts because buffered
    // bytes may only reach the file then.
    return std::fclose(file.release()) == 0 && written;
}

} // namespace qm::mco
