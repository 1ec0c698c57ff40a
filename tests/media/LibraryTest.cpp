// The bundled picture library, read back through the game's own reader:
// every album at its number with the right count and sizes, parallel albums
// parallel, descriptions complete, palette copies really in 256 colours, and
// every die cut by the game's cutter without a warning, covering the picture.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSize>
#include <QStringList>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "diecut/DieCut.h"
#include "render/Dib.h"
#include "render/Render.h"

namespace {

const QString kLibrary = QStringLiteral(QM_LIBRARY_FILE);
const QString kData = QStringLiteral(QM_DATA_DIR);

// One open library for the whole suite.
class BundledLibrary : public testing::Test {
protected:
    // GoogleTest runs this pair once for each suite, and EveryAlbum, which inherits it, is a suite
    // of its own. The static members are shared by both, so one suite has to be torn down before
    // the next sets up. A failed ASSERT only leaves this function; SetUp then skips the tests if
    // no library is open.
    static void SetUpTestSuite()
    {
        context_ = std::make_unique<RenderContext>();
        *context_ = RenderContext {};
        ASSERT_EQ(RenderInit(context_.get(), nullptr), RENDER_OK);
        ASSERT_EQ(RenderLibraryOpen(context_.get(), QFile::encodeName(kLibrary).constData(), &library_), RENDER_OK)
            << qPrintable(kLibrary);
    }
    static void TearDownTestSuite()
    {
        // The library is closed while its context still works, and the context is ended after it.
        // Both steps are guarded because the tear-down also runs after a set-up that stopped half
        // way.
        if (library_)
            RenderLibraryClose(context_.get(), &library_);
        if (context_)
            RenderTerm(context_.get());
        context_.reset();
    }
    void SetUp() override
    {
        if (!library_)
            GTEST_SKIP() << "the library did not open (see the suite's set-up failure)";
    }

    static int Count(int album) { return RenderAlbumGetNumPics(context_.get(), library_, album); }

    static QSize SizeOf(int album, int picture)
    {
        // If the call fails without writing them, the values stay -1 and the size is an invalid
        // one, which equals no size expected here.
        int32_t w = -1, h = -1;
        RenderAlbumGetDibDimensions(context_.get(), library_, album, picture, &w, &h);
        return QSize(w, h);
    }

    static QString AlbumName(int album)
    {
        std::array<char, 1024> buffer {};
        if (RenderAlbumGetName(context_.get(), library_, album, int32_t(buffer.size()), buffer.data()) != RENDER_OK)
            return "?";
        return QString::fromLatin1(buffer.data());
    }

    static QString PictureName(int album, int picture)
    {
        // The buffer has the same 1024 bytes to which the data tests hold the descriptions,
        // terminating zero included.
        std::array<char, 1024> buffer {};
        if (RenderAlbumGetPicName(context_.get(), library_, album, picture, int32_t(buffer.size()), buffer.data())
            != RENDER_OK)
            return "?";
        return QString::fromLatin1(buffer.data());
    }

    // The picture's 15-bit pixels, top row first.
    static std::vector<uint16_t> Pixels(int album, int picture, QSize& size)
    {
        DibRecord dib;
        std::vector<uint16_t> pixels;
        if (RenderAlbumGetDib(context_.get(), library_, album, picture, &dib) != RENDER_OK)
            return pixels;
        if (const auto view = qm::render::ViewOf(dib)) {
            size = QSize(view->width, view->height);
            for (int32_t y = 0; y < view->height; ++y) {
                // Rows are fetched one by one through the view, which takes care of their order in
                // memory, and just the visible width is copied, without any padding at the end of
                // a row.
                const auto* row = reinterpret_cast<const uint16_t*>(view->RowFromTop(y));
                pixels.insert(pixels.end(), row, row + view->width);
            }
        }
        // Freed only after the rows have been copied, on the path where there is no view as well.
        RenderAlbumFreeDIB(context_.get(), &dib);
        return pixels;
    }

    // Album 6 is the yardstick for the other picture albums.
    static int PictureCount() { return Count(6); } // title, photographs, back
    // With 26 pictures in album 6, album 2 must hold 34 for the random puzzles to work out: 34 - 1
    // - 8 = 25, the index of the back.
    static int RandomPictureCount() { return Count(2) - 1 - 8; }

    static inline std::unique_ptr<RenderContext> context_;
    static inline LibraryHandle* library_ = nullptr;
};

struct AlbumCase {
    int album;
    int count;  // -1: the number of puzzle pictures; -2: any number from 1 on; -3: any number from 0 on
    QSize size; // of every picture; empty: not checked here
};

// GoogleTest asks for this list when it registers the tests, before any suite has opened the
// library. Counts that depend on the library are therefore given as negative codes, which the test
// resolves when it runs.
std::vector<AlbumCase> AlbumCases()
{
    std::vector<AlbumCase> cases { { 0, 4, { 800, 600 } },
                                   { 4, -1, { 160, 120 } },
                                   { 5, -1, { 160, 120 } },
                                   { 6, -1, { 800, 600 } },
                                   { 7, -1, { 800, 600 } },
                                   { 16, 4, {} },
                                   { 17, 4, {} },
                                   { 40, -2, { 352, 240 } },
                                   { 41, -2, { 352, 240 } },
                                   { 42, -2, { 352, 240 } },
                                   { 43, -2, { 352, 240 } },
                                   { 44, -1, { 640, 480 } },
                                   { 45, -1, { 800, 600 } },
                                   { 46, -1, { 1024, 768 } },
                                   { 47, -1, { 1920, 1200 } } };
    for (int die = 20; die <= 24; ++die)
        cases.push_back({ die, -2, { 800, 600 } });
    // These albums may be empty; just a negative count would fail.
    for (int spare = 25; spare <= 39; ++spare)
        cases.push_back({ spare, -3, {} });
    return cases;
}

class EveryAlbum : public BundledLibrary, public testing::WithParamInterface<AlbumCase> {};

TEST_P(EveryAlbum, HasItsCountAndSize)
{
    const AlbumCase c = GetParam();
    const int count = Count(c.album);
    if (c.count == -1)
        EXPECT_EQ(count, PictureCount());
    else if (c.count == -2)
        EXPECT_GE(count, 1);
    else if (c.count == -3)
        EXPECT_GE(count, 0);
    else
        EXPECT_EQ(count, c.count);
    // A size given as {} is invalid and so counts as empty. Albums 16 and 17 use it because their
    // pictures differ in size; TablesCoverTheirScreens looks at those.
    if (!c.size.isEmpty()) {
        for (int p = 0; p < count; ++p)
            EXPECT_EQ(SizeOf(c.album, p), c.size) << "picture " << p;
    }
}

// Test names must be unique, so an album may stand in the list only once.
INSTANTIATE_TEST_SUITE_P(Albums, EveryAlbum, testing::ValuesIn(AlbumCases()),
                         [](const auto& info) { return "album" + std::to_string(info.param.album); });

TEST_F(BundledLibrary, HoldsEveryAlbumTheGameReads)
{
    // The highest album number checked is 47, and numbering starts at 0, which makes 48.
    EXPECT_GE(RenderAlbumGetNumAlbums(context_.get(), library_), 48);
    EXPECT_FALSE(AlbumName(0).trimmed().isEmpty()) << "album 0's name is the settings section";
    EXPECT_GE(PictureCount(), 26); // title, at least 24 photographs, back
}

TEST_F(BundledLibrary, RandomPuzzlesFindTheirPicturesAndTheBack)
{
    // Random fronts are pictures 1 to RandomPictureCount - 1; the back is at RandomPictureCount.
    EXPECT_EQ(RandomPictureCount(), PictureCount() - 1);
    EXPECT_EQ(PictureName(6, 0), "title");
    EXPECT_EQ(PictureName(6, RandomPictureCount()), "back");
}

TEST_F(BundledLibrary, ParallelAlbumsListTheSamePictures)
{
    // Parallel means that one index leads to the same picture in each album of a group. The first
    // loop holds album 7 and the four wallpaper albums to the names of album 6.
    for (int p = 0; p < PictureCount(); ++p) {
        const QString name = PictureName(6, p);
        EXPECT_EQ(PictureName(7, p), name) << p;
        for (int wallpaper = 44; wallpaper <= 47; ++wallpaper)
            EXPECT_EQ(PictureName(wallpaper, p), name) << wallpaper;
        // Albums 4 and 5 are compared with each other and not with album 6, because album 4
        // carries full descriptions where album 6 has short names such as "title".
        EXPECT_EQ(PictureName(5, p), PictureName(4, p)) << p;
    }
    for (int p = 0; p < Count(16); ++p)
        EXPECT_EQ(PictureName(17, p), PictureName(16, p));
    // For albums 40 to 43 just the counts are compared here; the palette test below looks at a
    // sample of their pixels.
    EXPECT_EQ(Count(41), Count(40));
    EXPECT_EQ(Count(43), Count(42));
}

TEST_F(BundledLibrary, BoxTopsCarryTheDescriptionsInAlbumOrder)
{
    QFile file(kData + "/photos/descriptions.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList expected;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            expected << line.section('\t', 1);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(expected.size(), PictureCount());
    for (int p = 0; p < PictureCount(); ++p) {
        const QString description = PictureName(4, p);
        EXPECT_EQ(description, expected[p]) << p;
        EXPECT_EQ(description.split("`~").size(), 5) << p;
    }
}

TEST_F(BundledLibrary, TablesCoverTheirScreens)
{
    // Picture i serves screens up to 640, 800, 1024 and wider than 1024 pixels.
    const std::array<QSize, 4> screens { { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1920, 1080 } } };
    for (int album : { 16, 17 })
        for (int i = 0; i < 4; ++i) {
            const QSize table = SizeOf(album, i);
            // The smallest table must be larger than its own screen: for picture 0 the limit is
            // max(800, 640) by max(600, 480), so 800 x 600. From picture 1 on the screen's size
            // decides.
            EXPECT_GE(table.width(), std::max(800, screens[i].width())) << album << "/" << i;
            EXPECT_GE(table.height(), std::max(600, screens[i].height())) << album << "/" << i;
        }
}

// Colours of a picture, and how far two pictures are apart on average.
int DistinctColours(const std::vector<uint16_t>& pixels)
{
    return static_cast<int>(QSet<uint16_t>(pixels.begin(), pixels.end()).size());
}

// Each pixel holds three 5-bit channels at bits 0, 5 and 10, and the result is the average step
// between them, from 0 to 31. White against black gives (31 + 31 + 31) / 3 = 31. The first picture
// must not be empty, and the second must have at least as many pixels.
double MeanDifference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 5, 10 })
            sum += std::abs(((a[i] >> shift) & 31) - ((b[i] >> shift) & 31));
    return sum / (3.0 * double(a.size()));
}

TEST_F(BundledLibrary, PaletteAlbumsHoldTheSamePicturesIn256Colours)
{
    struct Pair {
        int even, odd, picture;
        bool rich; // the full picture has more than 256 colours (a photograph)
    };
    // One sample from each pair of parallel albums. The tables are not marked rich, so their full
    // version may do with 256 colours or fewer.
    const std::array<Pair, 5> pairs {
        { { 4, 5, 3, true }, { 6, 7, 5, true }, { 16, 17, 2, false }, { 40, 41, 50, true }, { 42, 43, 3, true } }
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "albums " << pair.even << " and " << pair.odd);
        QSize evenSize, oddSize;
        const std::vector<uint16_t> full = Pixels(pair.even, pair.picture, evenSize);
        const std::vector<uint16_t> reduced = Pixels(pair.odd, pair.picture, oddSize);
        // Equal sizes keep MeanDifference from reading past the end of the second picture. Should
        // both fail to load, their sizes are equal too, being invalid; the next check is for that
        // case and also prevents a division by zero.
        ASSERT_EQ(evenSize, oddSize);
        ASSERT_FALSE(full.empty());
        EXPECT_LE(DistinctColours(reduced), 256);
        if (pair.rich) {
            EXPECT_GT(DistinctColours(full), 256);
        }
        // Reducing the colours shifts channels slightly, so some distance is allowed: 2.5 of 31
        // steps, about 8 percent.
        EXPECT_LT(MeanDifference(full, reduced), 2.5) << "they show different pictures";
    }
}

// Stands in for the game's windows while a die is cut. It shows nothing, answers every message
// with Ok so that the cut never waits for a person, and keeps the texts, since one message is
// enough to make the cut count as unclean.
class SilentHost final : public qm::DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    qm::MessageAnswer ShowMessage(const qm::MessageRequest& request) override
    {
        messages.push_back(request.text);
        return qm::MessageAnswer::Ok;
    }
    std::vector<std::string> messages;
};

// Pieces of a die after the cut, or -1 when it did not cut cleanly.
int CutCleanly(RenderContext* context, LibraryHandle* library, int album, int picture)
{
    DibRecord die;
    if (RenderAlbumGetDib(context, library, album, picture, &die) != RENDER_OK)
        return -1;
    const auto view = qm::render::ViewOf(die);
    // Stays -1 unless the die can be viewed, the cutter is silent and the pixel count agrees.
    int pieces = -1;
    if (view) {
        SilentHost host;
        // The fixed seed gives the cutter the same random numbers on each run, so a failure can be
        // repeated. The host is declared first because the cutter is given its address, and both
        // are gone before the die is freed.
        qm::CDieCut cut(&die, 0, 0, &host, 1, view->width * 2, view->height * 2, 0, 0, qm::MakeSeededDieRandom(1));
        // The pieces together must have as many pixels as the die: 800 * 600 = 480000 for the dies
        // of the five levels.
        if (host.messages.empty() && cut.nCutPixels == view->width * view->height)
            pieces = cut.Count();
        for (const std::string& m : host.messages)
            ADD_FAILURE() << "album " << album << " die " << picture << ": " << m;
    }
    RenderAlbumFreeDIB(context, &die);
    return pieces;
}

TEST_F(BundledLibrary, EveryDieCutsCleanlyAndLevelsGrow)
{
    std::array<int, 5> most {}, fewest {};
    // The start value is far above any real piece count, so the first die of a level replaces it;
    // most starts at 0 for the same reason.
    fewest.fill(1 << 30);
    for (int level = 0; level < 5; ++level)
        for (int p = 0; p < Count(20 + level); ++p) {
            const int pieces = CutCleanly(context_.get(), library_, 20 + level, p);
            EXPECT_GT(pieces, 1) << "level " << level << " die " << p;
            most[level] = std::max(most[level], pieces);
            fewest[level] = std::min(fewest[level], pieces);
        }
    EXPECT_GE(fewest[0], 12) << "Easy: a few dozen friendly pieces";
    EXPECT_LE(most[0], 80);
    // The ranges of neighbouring levels must not overlap: even the die with the most pieces stays
    // below the next level's smallest. Level 3 is left out of this chain, so level 2 is compared
    // with level 4 directly, and level 3 only has to cut into more than one piece.
    EXPECT_LT(most[0], fewest[1]);
    EXPECT_LT(most[1], fewest[2]);
    EXPECT_LT(most[2], fewest[4]);
    EXPECT_GE(fewest[4], 150) << "Impossible???: a few hundred pieces";
    EXPECT_GT(CutCleanly(context_.get(), library_, 0, 0), 1) << "the default die of album 0";
}

TEST_F(BundledLibrary, StaysAReasonableSize)
{
    const qint64 bytes = QFileInfo(kLibrary).size();
    // The limits are 10 and 250 times 1048576 bytes. The lower one also fails for a missing file,
    // whose size is reported as 0.
    EXPECT_GT(bytes, 10 << 20);
    EXPECT_LT(bytes, qint64(250) << 20);
}

} // namespace
