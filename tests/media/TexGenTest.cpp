// The picture generator: materials, the quilt back, the jigsaw outline, the
// small pictures of the programs and the about animations.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSet>
#include <cmath>

#include "About.h"
#include "Jigsaw.h"
#include "Materials.h"
#include "Noise.h"
#include "Quilt.h"
#include "Ui.h"

namespace {

using namespace texgen;

// Text drawing needs the GUI application that the test program's main makes.
class TexGen : public testing::Test {
protected:
    // Runs once per suite, before its first test. EveryMaterial derives from this class and so
    // gets the same check.
    static void SetUpTestSuite() { ASSERT_NE(QGuiApplication::instance(), nullptr); }
};

// Standard deviation of the grey level: how much a picture varies.
double GreySpread(const QImage& image)
{
    // One pass is enough: the variance is the mean of the squares less the square of the mean. A
    // picture half 0 and half 100 has mean 50 and mean square 5000, so the variance is 2500 and
    // the result 50.
    double sum = 0, sumSq = 0;
    const int n = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double g = qGray(image.pixel(x, y));
            sum += g;
            sumSq += g * g;
        }
    const double mean = sum / n;
    // Rounding can leave a flat picture with a tiny negative variance. The clamp keeps the root
    // from becoming NaN, which would fail every comparison.
    return std::sqrt(std::max(0.0, sumSq / n - mean * mean));
}

// Counts over a grid of every third pixel in both directions; an 800 by 600 picture gives 267 *
// 200 = 53400 samples. The mask keeps the top five bits of each channel and drops alpha, so 0x80
// and 0x87 count as the same shade.
int DistinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y) & 0xF8F8F8); // 15-bit-ish
    return static_cast<int>(colours.size());
}

TEST(Noise, StaysInRangeAndRepeats)
{
    for (int i = 0; i < 1000; ++i) {
        // The steps fall mostly between whole coordinates, but every hundredth one lands on them,
        // as (37, 73) does for i = 100, up to rounding.
        const double x = i * 0.37, y = i * 0.73;
        const double v = Fractal(x, y, 5, 4);
        ASSERT_GE(v, 0.0);
        // The range is half open: 0 is allowed, 1 is not.
        ASSERT_LT(v, 1.0);
        ASSERT_EQ(v, Fractal(x, y, 5, 4));
    }
    // The first check changes only the last argument. The second swaps the coordinates, since a
    // symmetric lattice would mirror its pattern along the diagonal.
    EXPECT_NE(LatticeValue(3, 4, 1), LatticeValue(3, 4, 2));
    EXPECT_NE(LatticeValue(3, 4, 1), LatticeValue(4, 3, 1));
}

// TexGen already is a testing::Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class EveryMaterial : public TexGen, public testing::WithParamInterface<const char*> {};

TEST_P(EveryMaterial, HasTheAskedSizeAndATexture)
{
    // Width and height differ, so swapped dimensions would show in the size check.
    const QImage image = MakeMaterial(GetParam(), 123, 77);
    ASSERT_EQ(image.size(), QSize(123, 77));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_GT(GreySpread(image), 2.0);  // not a flat colour
    EXPECT_LT(GreySpread(image), 40.0); // nor so busy that pieces vanish on it
}

TEST_P(EveryMaterial, IsTheSameForTheSameSeedOnly)
{
    EXPECT_EQ(MakeMaterial(GetParam(), 64, 48, 3), MakeMaterial(GetParam(), 64, 48, 3));
    EXPECT_NE(MakeMaterial(GetParam(), 64, 48, 3), MakeMaterial(GetParam(), 64, 48, 4));
}

// Two tests for each of four names make eight cases.
INSTANTIATE_TEST_SUITE_P(Materials, EveryMaterial, testing::Values("wood", "felt", "linen", "cork"));

TEST_F(TexGen, UnknownMaterialsAndEmptySizesGiveNothing)
{
    // A null image is how MakeMaterial refuses, for a name it does not know as well as for a zero
    // or negative side.
    EXPECT_TRUE(MakeMaterial("marble", 10, 10).isNull());
    EXPECT_TRUE(MakeMaterial("wood", 0, 10).isNull());
    EXPECT_TRUE(MakeMaterial("wood", 10, -1).isNull());
}

TEST_F(TexGen, WoodHasDarkSeamsBetweenItsPlanks)
{
    const QImage wood = Wood(400, 600, 1); // four rows of planks, 150 pixels each
    // Averaging the whole row evens out the grain, so one dark spot cannot pass for a seam.
    auto rowGrey = [&](int y) {
        double sum = 0;
        for (int x = 0; x < wood.width(); ++x)
            sum += qGray(wood.pixel(x, y));
        return sum / wood.width();
    };
    // A seam is the last pixel row of its planks: 150 - 1 = 149, and so on. Each is compared with
    // a row 40 pixels higher in the same row of planks, 149 with 109, and must be at least 30
    // percent darker.
    for (int seam : { 149, 299, 449 })
        EXPECT_LT(rowGrey(seam), 0.7 * rowGrey(seam - 40)) << "row " << seam;
}

TEST_F(TexGen, QuiltBackIsAColourfulPatchwork)
{
    const QImage back = QuiltBack(800, 600);
    ASSERT_EQ(back.size(), QSize(800, 600));
    EXPECT_GT(DistinctColours(back), 200);
    EXPECT_GT(GreySpread(back), 30.0);
    EXPECT_EQ(back, QuiltBack(800, 600));
}

TEST_F(TexGen, TitlePictureShowsTheNameOnTheLabel)
{
    const QImage title = TitlePicture(800, 600, {});
    ASSERT_EQ(title.size(), QSize(800, 600));
    // The name is written in dark red on the pale label in the middle.
    int red = 0;
    // The window holds 480 * 110 = 52800 pixels, so the 3000 asked for below are about 6 percent
    // of it.
    for (int y = 220; y < 330; ++y)
        for (int x = 160; x < 640; ++x) {
            // Red must be more than twice green and twice blue: (120, 30, 30) counts, a pale (230,
            // 220, 200) does not. The floor of 90 leaves out near-black pixels such as (3, 1, 1),
            // where the ratio means little.
            const QRgb c = title.pixel(x, y);
            red += qRed(c) > 90 && qRed(c) > 2 * qGreen(c) && qRed(c) > 2 * qBlue(c);
        }
    EXPECT_GT(red, 3000);
}

TEST(Jigsaw, TabsStickOutAndBlanksCutIn)
{
    const QRectF cell(100, 100, 100, 100);
    // The four numbers are one per edge: 1 puts a tab there, -1 a blank, 0 a straight edge. All
    // four are equal in each outline, so their order does not matter here.
    const QPainterPath tabs = PieceOutline(cell, { 1, 1, 1, 1 });
    const QPainterPath blanks = PieceOutline(cell, { -1, -1, -1, -1 });
    const QPainterPath flat = PieceOutline(cell, { 0, 0, 0, 0 });
    // Points just beyond and just inside the middle of each edge.
    const std::array<QPointF, 4> beyond { { { 150, 85 }, { 215, 150 }, { 150, 215 }, { 85, 150 } } };
    // The cell runs from 100 to 200 both ways, so these points lie 15 within an edge and those
    // above 15 outside it. Both arrays go top, right, bottom, left, which tells the edge from the
    // index in a failure message.
    const std::array<QPointF, 4> inside { { { 150, 115 }, { 185, 150 }, { 150, 185 }, { 115, 150 } } };
    for (std::size_t i = 0; i < 4; ++i) {
        // The flat outline is the control: it shows that the tab adds the outer point and the
        // blank removes the inner one.
        EXPECT_TRUE(tabs.contains(beyond[i])) << i;
        EXPECT_FALSE(flat.contains(beyond[i])) << i;
        EXPECT_TRUE(flat.contains(inside[i])) << i;
        EXPECT_FALSE(blanks.contains(inside[i])) << i;
    }
    EXPECT_TRUE(blanks.contains(QPointF(110, 110))); // the corners stay whole
}

TEST_F(TexGen, CursorsAre32SquareWithAHotSpotOnTheShape)
{
    int cursors = 0;
    for (const NamedImage& item : UiPictures()) {
        if (!item.name.startsWith("cursor") && !item.name.startsWith("boxtop"))
            continue;
        ++cursors;
        ASSERT_EQ(item.image.size(), QSize(32, 32)) << qPrintable(item.name);
        // The hot spot travels as "x,y" in the image's text entry of that name.
        const QStringList spot = item.image.text("HotSpot").split(',');
        ASSERT_EQ(spot.size(), 2) << qPrintable(item.name);
        const int x = spot[0].toInt(), y = spot[1].toInt();
        ASSERT_TRUE(QRect(0, 0, 32, 32).contains(x, y)) << qPrintable(item.name);
        // Something is drawn within two pixels of the hot spot.
        int opaque = 0;
        // A hot spot near the border has neighbours outside the picture, which valid() skips: at
        // (0, 0) only 9 of the 25 places are looked at.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (item.image.valid(x + dx, y + dy))
                    opaque += qAlpha(item.image.pixel(x + dx, y + dy)) > 128;
        EXPECT_GT(opaque, 0) << qPrintable(item.name);
        // Alpha is never negative, so the sum is zero only when both bottom corners are fully
        // transparent. The top corners are not examined.
        EXPECT_EQ(qAlpha(item.image.pixel(31, 31)) + qAlpha(item.image.pixel(0, 31)) > 0, false)
            << qPrintable(item.name) << ": corners stay clear";
    }
    EXPECT_EQ(cursors, 10); // eight of the puzzle control, two of the box top
}

TEST_F(TexGen, BusyFramesFitTheirBackgroundAtEveryPlace)
{
    // Kept until the loop is over, so the background may come before or after the frames in the
    // list.
    QImage background;
    int frames = 0;
    for (const NamedImage& item : UiPictures()) {
        if (item.name == "busy-background.png")
            background = item.image;
        if (item.name.startsWith("busy") && item.name != "busy-background.png") {
            ++frames;
            EXPECT_EQ(item.image.size(), QSize(kBusyFrameSize, kBusyFrameSize));
            EXPECT_TRUE(item.image.hasAlphaChannel());
        }
    }
    // Without the count, a change of names that left no frame to check would pass unnoticed.
    EXPECT_EQ(frames, 14);
    ASSERT_FALSE(background.isNull());
    // The farthest frame places of the busy window: (320, 20) and (64, 104).
    EXPECT_GE(background.width(), 320 + kBusyFrameSize);
    // The largest x and the largest y belong to different places, so each side is held against its
    // own maximum.
    EXPECT_GE(background.height(), 104 + kBusyFrameSize);
}

TEST_F(TexGen, IconComesInTheUsualSizes)
{
    QSet<int> sizes;
    for (const NamedImage& item : UiPictures())
        if (item.name.startsWith("icon-")) {
            EXPECT_EQ(item.image.width(), item.image.height());
            sizes.insert(item.image.width());
        }
    // Comparing whole sets catches a missing size and an extra one alike.
    EXPECT_EQ(sizes, (QSet<int> { 16, 24, 32, 48, 64, 128, 256 }));
}

TEST_F(TexGen, AboutAnimationsEndOnTheFinishedPicture)
{
    QImage picture(kAboutWidth, kAboutHeight, QImage::Format_RGB32);
    // Colour changes from each pixel to the next, so a piece even slightly out of place alters the
    // frame.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y, 128));
    const QImage first = AssemblyFrame(picture, 0);
    EXPECT_EQ(first.size(), QSize(kAboutWidth, kAboutHeight));
    EXPECT_NE(first, picture); // the pieces start away from home
    EXPECT_EQ(AssemblyFrame(picture, kAssemblyFrames - 1), picture);
    EXPECT_EQ(GleamFrame(picture, kGleamFrames - 1), picture);
    EXPECT_NE(GleamFrame(picture, kGleamFrames / 2), picture);
    // Pieces near the end are almost home: on average a pixel is close to the
    // picture's, while early on it is far off.
    auto meanDifference = [&](const QImage& frame) {
        double sum = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                sum += std::abs(qGray(frame.pixel(x, y)) - qGray(picture.pixel(x, y)));
        return sum / (frame.width() * frame.height());
    };
    // One frame before the end the average error must be under 6 grey levels; a quarter of the way
    // in it must still exceed 20.
    EXPECT_LT(meanDifference(AssemblyFrame(picture, kAssemblyFrames - 2)), 6.0);
    EXPECT_GT(meanDifference(AssemblyFrame(picture, kAssemblyFrames / 4)), 20.0);
}

TEST_F(TexGen, AboutFramesAreNamedInOrder)
{
    // Larger than a frame needs to be, and flat, because only names, order and sizes are checked.
    QImage title(800, 600, QImage::Format_RGB32);
    title.fill(Qt::darkCyan);
    const QList<NamedImage> frames = AboutFrames(title);
    // Fatal, since the lines below index into the list.
    ASSERT_EQ(frames.size(), kAssemblyFrames + kGleamFrames);
    EXPECT_EQ(frames.front().name, "about1-00.png");
    EXPECT_EQ(frames[kAssemblyFrames - 1].name, "about1-59.png");
    // Numbering starts again at 00 for the second animation, directly after the last assembly
    // frame.
    EXPECT_EQ(frames[kAssemblyFrames].name, "about2-00.png");
    for (const NamedImage& f : frames)
        EXPECT_EQ(f.image.size(), QSize(kAboutWidth, kAboutHeight));
}

} // namespace
