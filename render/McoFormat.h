// The layout of a picture library (MCO) file, shared by the reader and the
// writer (McoWriter.h) in this folder.
//
// An MCO file holds a fixed header at byte 252, a directory (album table,
// album records, auxiliary table, embedded pictures) read whole at open,
// name lists and picture blocks. All numbers are little-endian. A picture
// block is a length word, the tag "r16c", width and height as 16-bit words
// and a code stream of literal pixels and copy codes; a copy code names one
// of 128 fixed (dx, dy, length) moves through the copy-code table below.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace qm::mco {

inline constexpr uint32_t kHeaderOffset = 252;         // the prologue before it is never read
inline constexpr uint32_t kHeaderSize = 32;            // eight 32-bit words
inline constexpr uint32_t kDirectoryPieceSize = 32768; // the directory is read in pieces of this size
inline constexpr uint32_t kBlockPrefixSize = 12;       // length word, tag, width, height
inline constexpr char kPictureTag[4] = { 'r', '1', '6', 'c' };
inline constexpr uint8_t kFirstCopyCode = 0x80; // bytes below this start a literal pixel

// Byte offsets of the header words, counted from kHeaderOffset.
enum HeaderWord : uint32_t {
    kVersionWord = 0,
    kDirectoryPositionWord = 16,
    kDirectorySizeWord = 20,
    kAuxiliaryTableWord = 24,
    kAlbumTableWord = 28,
};

struct CopyCode {
    int8_t dx;
    int8_t dy; // 0 or negative: rows above the current one
    uint8_t length;
};

// Entry k is selected by the code byte 0x80 + k. Entries with dy = 0 always
// reach back at least their own length, so source and destination never
// overlap within a row.
inline constexpr std::array<CopyCode, 128> kCopyCodes = { {
    { -2, 0, 2 },   { -3, 0, 3 },  { 0, -2, 2 },  { 0, -2, 4 },   { 0, -2, 3 },   { -1, 0, 1 },  { 0, -1, 1 },
    { 0, -1, 2 },   { 0, -2, 5 },  { -2, 0, 1 },  { -4, 0, 4 },   { 0, -2, 6 },   { -1, -1, 2 }, { 0, -1, 16 },
    { 0, -2, 1 },   { 0, -1, 3 },  { -3, 0, 2 },  { 0, -2, 7 },   { 1, -1, 2 },   { 1, -1, 1 },  { -1, -2, 16 },
    { 1, -2, 16 },  { 1, -1, 3 },  { -2, -1, 3 }, { -1, -1, 1 },  { 0, -3, 2 },   { 0, -4, 16 }, { 0, -4, 3 },
    { -2, -1, 2 },  { -6, 0, 6 },  { 2, -1, 2 },  { 2, -1, 3 },   { 0, -4, 4 },   { 0, -3, 3 },  { -1, -1, 3 },
    { 1, -2, 3 },   { -1, -2, 2 }, { 0, -2, 8 },  { -4, 0, 3 },   { -16, 0, 16 }, { 0, -4, 5 },  { 0, -4, 2 },
    { 1, -2, 2 },   { 2, -1, 4 },  { -1, -2, 3 }, { 0, -4, 6 },   { 0, -2, 16 },  { 0, -1, 4 },  { -4, 0, 2 },
    { -1, -2, 4 },  { 2, -1, 1 },  { 0, -2, 9 },  { -1, -2, 5 },  { 0, -3, 4 },   { -2, -1, 4 }, { 3, -1, 2 },
    { -2, -1, 1 },  { -3, -1, 2 }, { 1, -1, 4 },  { -3, -1, 3 },  { -3, 0, 1 },   { -6, 0, 3 },  { -6, 0, 4 },
    { -2, -2, 3 },  { -1, -1, 4 }, { 0, -3, 1 },  { -2, -2, 16 }, { 0, -4, 7 },   { -6, 0, 5 },  { 0, -2, 10 },
    { -1, -4, 16 }, { 2, -2, 16 }, { -5, 0, 5 },  { 3, -1, 3 },   { 0, -5, 3 },   { 2, -2, 2 },  { 1, -2, 4 },
    { 0, -2, 11 },  { 1, -2, 6 },  { 0, -6, 4 },  { 1, -2, 5 },   { -1, -2, 6 },  { 0, -5, 2 },  { -2, -2, 2 },
    { 0, -6, 5 },   { 2, -2, 3 },  { -1, -2, 1 }, { 0, -6, 3 },   { 0, -4, 8 },   { -1, -3, 2 }, { -5, 0, 3 },
    { -5, 0, 2 },   { -4, -1, 3 }, { 1, -2, 1 },  { -2, -1, 5 },  { -6, 0, 2 },   { -4, -1, 2 }, { 1, -1, 5 },
    { -2, -2, 4 },  { 1, -3, 2 },  { 4, -1, 3 },  { 3, -1, 1 },   { 1, -3, 3 },   { 2, -1, 5 },  { -3, -1, 4 },
    { -1, -2, 7 },  { 0, -5, 4 },  { -1, -2, 8 }, { 2, -2, 4 },   { 3, -1, 4 },   { -5, 0, 4 },  { 5, -1, 3 },
    { -4, -2, 3 },  { -4, -2, 4 }, { -4, -1, 4 }, { -1, -1, 5 },  { 4, -1, 2 },   { 1, -2, 10 }, { 0, -8, 4 },
    { 0, -6, 2 },   { -3, -2, 2 }, { -3, -1, 1 }, { -3, -3, 3 },  { 0, -6, 6 },   { -5, -1, 3 }, { -8, 0, 3 },
    { 3, -2, 4 },   { 3, -2, 3 },
} };

inline uint32_t LoadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int16_t LoadI16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

inline void StoreU32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

inline void StoreI16(uint8_t* p, int16_t v)
{
    p[0] = uint8_t(uint16_t(v));
    p[1] = uint8_t(uint16_t(v) >> 8);
}

} // namespace qm::mco
