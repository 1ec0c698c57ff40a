// The text header of a puzzle save file: the one reader of it, shared by the
// control's restore and by the game (through the control module), and the
// rules of the library name it carries.
//
//   This is a puzzle save file.\n\r\x1a,"front.bmp",0,2,0,"back.bmp",...,"lib.mco"
//
// The library name is written relative (the bare file name, or the path from
// the save's folder) when the library lies in the save file's folder or below
// it, so a save keeps its puzzle when the
// player's data folder is moved, renamed or restored from a backup; a
// relative name is read against the save file's folder, an absolute one (as
// older saves wrote them all) as it is.
#pragma once
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>

namespace qm::puzzle {

inline constexpr char kSaveHeaderText[] = "This is a puzzle save file.\n\r\x1a,";
inline constexpr int kSaveHeaderFields = 23;
inline constexpr int kSaveHeaderNames = 4;
inline constexpr int kSaveHeaderNumbers = 19;
inline constexpr int kSavedLibraryField = 3;      // the library among the names
inline constexpr size_t kMaxSavedNameBytes = 511; // read back into 512 bytes with the terminator

// The header's fields in their order: a name, or a number.
enum class SaveFieldKind { Name, Number };

struct SaveHeaderField {
    SaveFieldKind kind;
    int index; // among the names (0..3) or the numbers (0..18)
};

inline constexpr SaveHeaderField kSaveHeaderLayout[kSaveHeaderFields] = {
    { SaveFieldKind::Name, 0 },    { SaveFieldKind::Number, 0 },  { SaveFieldKind::Number, 1 },
    { SaveFieldKind::Number, 2 },  { SaveFieldKind::Name, 1 },    { SaveFieldKind::Number, 3 },
    { SaveFieldKind::Number, 4 },  { SaveFieldKind::Number, 5 },  { SaveFieldKind::Name, 2 },
    { SaveFieldKind::Number, 6 },  { SaveFieldKind::Number, 7 },  { SaveFieldKind::Number, 8 },
    { SaveFieldKind::Number, 9 },  { SaveFieldKind::Number, 10 }, { SaveFieldKind::Number, 11 },
    { SaveFieldKind::Number, 12 }, { SaveFieldKind::Number, 13 }, { SaveFieldKind::Number, 14 },
    { SaveFieldKind::Number, 15 }, { SaveFieldKind::Number, 16 }, { SaveFieldKind::Number, 17 },
    { SaveFieldKind::Number, 18 }, { SaveFieldKind::Name, 3 },
};

// What a header yielded. The numbers come in index order, so the first
// `numbersRead` of them are the ones read before any damage; the names (with
// trailing white space removed) count only when the header is `complete`.
// Formatted input counts the 23 fields without the library's closing quote;
// `closed` says whether it was there too.
struct SaveHeader {
    std::array<int32_t, kSaveHeaderNumbers> numbers {};
    int numbersRead = 0;
    std::array<std::string, kSaveHeaderNames> names;
    bool complete = false;
    bool closed = false;
};

// Reads the header from the stream's position the way formatted input reads
// it with the file's format: white space in the format matches any run of
// white space, a number skips white space before it and is held at the limits
// of a 32-bit int, a name is one to 511 characters other than a double quote.
// A complete header leaves the stream just past the library's closing quote.
SaveHeader ReadSaveHeader(std::istream& in);

// The library name as a save file in `saveFile` keeps it: relative to the
// save file's folder when the library lies in it or below it, otherwise as given.
QString LibraryNameToSave(const QString& saveFile, const QString& library);
// A library name read from `saveFile`: a relative one is taken from the save
// file's folder.
QString LibraryNameRestored(const QString& saveFile, const QString& saved);

// The library a save file names, resolved against its folder; empty when the
// file cannot be read, its header is damaged, or it names no library. At
// most the first few kilobytes of the file are read.
QString SavedLibraryName(const QString& saveFile);

} // namespace qm::puzzle
