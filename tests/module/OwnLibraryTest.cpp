// The game's die generator for its own puzzles: every cutting style at every
// puzzle size gives a die the real cutter cuts into exactly its pieces; and
// a library written by the MCO writer reads back whole, block for block.
#include "module/OwnLibrary.h"
#include "render/McoWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::ownlib {
namespace {

struct DieCase {
    int32_t level, pieces, width, height;
};

class OwnDie : public ::testing::TestWithParam<DieCase> {};

TEST_P(OwnDie, IsCutIntoItsPiecesAtEverySize)
{
    const DieCase c = GetParam();
    const CutDie die = GenerateCutDie(c.level, c.width, c.height, 77, c.pieces);
    ASSERT_TRUE(die.error.isEmpty()) << die.error.toStdString();
    EXPECT_EQ(die.pixels.size(), size_t(c.width) * size_t(c.height));
    EXPECT_GT(die.pieces, 8);
    EXPECT_LE(die.pieces, 1999);
    // The same seed gives the same die: Replay and a restore cut it again.
    EXPECT_EQ(GenerateCutDie(c.level, c.width, c.height, die.seed, c.pieces).pixels, die.pixels);
}

std::vector<DieCase> Cases()
{
    std::vector<DieCase> cases;
    for (int32_t level = 0; level < 5; ++level)
        for (auto [w, h] : { std::pair { 800, 600 }, std::pair { 1200, 900 }, std::pair { 1600, 1200 } })
            cases.push_back({ level, level == 4 ? 1999 : 150, w, h });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sizes, OwnDie, ::testing::ValuesIn(Cases()), [](const auto& info) {
    return "level" + std::to_string(info.param.level) + "_" + std::to_string(info.param.width);
});

TEST(OwnDie, ASpecTheGeneratorRefusesIsAnError)
{
    EXPECT_FALSE(GenerateCutDie(0, 20, 20, 1, 12).error.isEmpty());
    EXPECT_FALSE(GenerateCutDie(9, 800, 600, 1, 12).error.isEmpty());
}

TEST(OwnLibraryRead, GivesBackNamesAndBlocksAndRefusesADamagedFile)
{
    QTemporaryDir dir;
    mco::AlbumSource album { "Own Photos", { { "first`~note", 2, 1, { 0x7c00, 0x001f } } } };
    const mco::BuiltLibrary built = mco::BuildLibrary({ album, { "Own Dies", {} } });
    const QString file = dir.filePath("own library ü.MCO");
    ASSERT_TRUE(mco::WriteFile(file.toStdString(), built.bytes));
    const LibraryContents contents = ReadLibrary(file);
    ASSERT_TRUE(contents.error.isEmpty()) << contents.error.toStdString();
    ASSERT_EQ(contents.albums.size(), 2u);
    EXPECT_EQ(contents.albums[0].pictureNames, QStringList { "first`~note" });
    const std::vector<uint8_t> block = mco::EncodePicture(album.pictures[0]).block;
    EXPECT_EQ(contents.albums[0].blocks.at(0),
              QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    const QImage picture = LibraryPicture(file, 0, 0);
    ASSERT_EQ(picture.size(), QSize(2, 1));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 0, 255));

    // The picture's block cut off: the library is damaged.
    std::vector<uint8_t> damaged = built.bytes;
    damaged.resize(built.layout.albums[0].blocks[0] + 12);
    ASSERT_TRUE(mco::WriteFile(file.toStdString(), damaged));
    EXPECT_FALSE(ReadLibrary(file).error.isEmpty());
    EXPECT_TRUE(LibraryPicture(file, 0, 0).isNull());
}

} // namespace
} // namespace qm::ownlib
