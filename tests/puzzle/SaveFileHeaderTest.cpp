// The save file's header reader, shared by the control's restore and the
// game: damaged headers of every kind answer nothing and never read past
// what they hold, and the library's name moves with the save's folder.
#include "puzzle/SaveFileHeader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace qm::puzzle {
namespace {

// The header has 23 fields: four quoted names and 19 numbers. Front, back and table each have a
// name and three numbers; ten more numbers and the library's name follow. That puts 1024 at
// numbers[9] and the last number, 2, at numbers[18].
const std::string kGoodHeader = std::string(kSaveHeaderText)
    + "\" \",0,2,0,\"back.bmp\",0,3,0,\" \",0,1,0,1024,768,3,0,0,20,9,4,1,2,\"OwnPhotos.MCO\"";

// Each call writes the same file name in the folder and cuts off what was there before. The QFile
// closes as the function returns, so the caller can read the whole file by the path.
QString WriteSave(const QTemporaryDir& folder, const std::string& bytes)
{
    const QString path = folder.filePath(QStringLiteral("Photos.SAV"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), qint64(bytes.size()));
    return path;
}

TEST(SaveFileHeader, AWholeHeaderGivesEveryFieldAndStopsAtTheBinaryPart)
{
    std::istringstream in(kGoodHeader + "\x10\x20", std::ios::binary);
    const SaveHeader header = ReadSaveHeader(in);
    ASSERT_TRUE(header.complete);
    EXPECT_TRUE(header.closed);
    EXPECT_EQ(header.numbersRead, kSaveHeaderNumbers);
    // A name of one space in the file means an empty name.
    EXPECT_EQ(header.names[0], "");
    EXPECT_EQ(header.names[1], "back.bmp");
    EXPECT_EQ(header.names[kSavedLibraryField], "OwnPhotos.MCO");
    EXPECT_EQ(header.numbers[9], 1024);
    EXPECT_EQ(header.numbers[18], 2);
    // The next byte is the first one behind the closing quote, so the reader has not taken
    // anything from the binary part. The restore depends on this, since it goes on reading from
    // the same stream.
    EXPECT_EQ(in.get(), 0x10);
}

struct Damaged {
    const char* what;
    std::string bytes;
    int numbersRead;             // the numbers before the damage
    // This can be true while the header is still damaged: a library name cut off before its
    // closing quote counts as a field, but leaves closed false.
    bool fieldsComplete = false; // all 23 fields there for the control's restore
};

class DamagedSaveHeader : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedSaveHeader, AnswersNothingAndNamesNoLibrary)
{
    std::istringstream in(GetParam().bytes, std::ios::binary);
    const SaveHeader header = ReadSaveHeader(in);
    EXPECT_EQ(header.complete, GetParam().fieldsComplete);
    EXPECT_FALSE(header.closed);
    EXPECT_EQ(header.numbersRead, GetParam().numbersRead);
    QTemporaryDir folder;
    // A name without its closing quote may be only part of the real one, so no library is named
    // even in the rows where the fields are complete.
    EXPECT_EQ(SavedLibraryName(WriteSave(folder, GetParam().bytes)), QString());
}

// Cuts the good header behind its last comma and puts the given text there. The caller supplies
// the quotes, which lets a row leave one out.
std::string WithLibrary(const std::string& field)
{
    return kGoodHeader.substr(0, kGoodHeader.rfind(",\"") + 1) + field;
}

// The cut at 60 bytes falls inside the third name, after the three numbers of the front and the
// three of the back, hence 6. A number of 300000 digits still counts as one read. The junk string
// is given its length of 9 because it contains a zero byte, where a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedSaveHeader,
    ::testing::Values(
        Damaged { "Empty", "", 0 }, Damaged { "TextOnly", "This is a puzzle save", 0 },
        Damaged { "Truncated", kGoodHeader.substr(0, 60), 6 },
        Damaged { "TruncatedInTheLibrary", kGoodHeader.substr(0, kGoodHeader.size() - 5), 19, true },
        Damaged { "LibraryNeverClosed", WithLibrary("\"OwnPhotos.MCO"), 19, true },
        Damaged { "LibraryNeverOpened", WithLibrary("OwnPhotos.MCO\""), 19 },
        Damaged { "HugeLibraryName", WithLibrary("\"" + std::string(200000, 'n') + "\""), 19 },
        Damaged { "HugeNumber", std::string(kSaveHeaderText) + "\" \"," + std::string(300000, '7'), 1 },
        Damaged { "EndlessWhiteSpace", std::string(kSaveHeaderText) + "\" \"," + std::string(300000, ' '), 0 },
        Damaged { "BinaryJunk", std::string("\x1a\"\0\xff,\"\"\x80\x7f", 9) + std::string(5000, '\0'), 0 },
        Damaged { "JunkAfterTheText", std::string(kSaveHeaderText) + "\xff\xfe\"\x01,", 0 }),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SaveFileHeader, AFileThatCannotBeReadNamesNoLibrary)
{
    QTemporaryDir folder;
    EXPECT_EQ(SavedLibraryName(folder.filePath(QStringLiteral("none.SAV"))), QString());
    // The folder itself is given here as the file name, and it too must lead to an empty answer.
    EXPECT_EQ(SavedLibraryName(folder.path()), QString());
}

// The library beside the save is kept by its file name alone; anywhere else
// by its whole name, as older saves kept every library.
TEST(SaveFileHeader, TheLibraryBesideTheSaveIsNamedByItsFileNameAndReadFromTheSavesFolder)
{
    QTemporaryDir folder;
    const QString save = folder.filePath(QStringLiteral("Photos.SAV"));
    const QString beside = folder.filePath(QStringLiteral("OwnPhotos.MCO"));
    EXPECT_EQ(LibraryNameToSave(save, beside), QStringLiteral("OwnPhotos.MCO"));
    EXPECT_EQ(LibraryNameToSave(save, QStringLiteral("/elsewhere/OwnPhotos.MCO")),
              QStringLiteral("/elsewhere/OwnPhotos.MCO"));
    EXPECT_EQ(LibraryNameToSave(save, QString()), QString());
    // An own puzzle's library, in a folder of its own below the save's.
    const QString below = folder.filePath(QStringLiteral("OwnPuzzles/20261215-a1/Puzzle.MCO"));
    EXPECT_EQ(LibraryNameToSave(save, below), QStringLiteral("OwnPuzzles/20261215-a1/Puzzle.MCO"));
    // The other folder's path begins with the same letters as the save's folder. A comparison of
    // the bare text would take it for a folder below, so the name has to stay whole.
    EXPECT_EQ(LibraryNameToSave(save, folder.path() + QStringLiteral("-other/Puzzle.MCO")),
              folder.path() + QStringLiteral("-other/Puzzle.MCO"));
    // Reading turns the relative name back into a full path, starting from the folder where the
    // save lies now.
    EXPECT_EQ(SavedLibraryName(WriteSave(folder, WithLibrary("\"OwnPuzzles/20261215-a1/Puzzle.MCO\""))), below);

    EXPECT_EQ(SavedLibraryName(WriteSave(folder, kGoodHeader)), beside);
    EXPECT_EQ(SavedLibraryName(WriteSave(folder, WithLibrary("\"/old/home/OwnPhotos.MCO\""))),
              QStringLiteral("/old/home/OwnPhotos.MCO"));
    EXPECT_EQ(SavedLibraryName(WriteSave(folder, WithLibrary("\" \""))), QString()); // the bundled library
}

} // namespace
} // namespace qm::puzzle
