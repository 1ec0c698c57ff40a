// Start-ups as the game makes them: two photographs of the bundled picture
// library cut by the game's generated dies, on a plain table with the box
// top, and the window showing them. Set QM_SCENE_PNG to a file name to keep
// a picture of the window.
#include "PuzzleFixture.h"

#include "diecut/DieGen.h"
#include "platform/MemoryDeviceContext.h"

#include <QImage>

#include <cstdlib>

namespace qm::test {
namespace {

// The photograph cropped to the size's shape and scaled to it, as 15-bit
// pixels; empty when it cannot be read.
Picture15 Photograph(const char* name, int32_t width, int32_t height)
{
    QImage image(QString(QM_SOURCE_DIR "/data/photos/") + name);
    if (image.isNull())
        return {};
    image = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    image = image.copy((image.width() - width) / 2, (image.height() - height) / 2, width, height)
                .convertToFormat(QImage::Format_RGB32);
    Picture15 p = Plain(width, height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const QRgb c = image.pixel(x, y);
            p.At(x, y) = uint16_t((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3);
        }
    return p;
}

Picture15 GeneratedDie(diegen::Level level, int32_t& pieces)
{
    const diegen::GeneratedDie made = diegen::GenerateDie({ 640, 480, level, 21, 0, 0 });
    pieces = made.pieceCount;
    return FromDie(made.image);
}

class RealPictures : public PuzzleFixture, public ::testing::WithParamInterface<diegen::Level> {};

TEST_P(RealPictures, PhotographsOnAGeneratedDie)
{
    PuzzlePictures p;
    int32_t pieces = 0;
    p.die = GeneratedDie(GetParam(), pieces);
    p.front = Photograph("jetty.jpg", 640, 480);
    p.back = Photograph("ladybird.jpg", 640, 480);
    ASSERT_FALSE(p.front.pixels.empty());
    ASSERT_FALSE(p.back.pixels.empty());
    UseLibrary(p);
    control->setProperty("lTableColor", (5 << 10) | (11 << 5) | 7); // green baize
    control->setProperty("lTableX", 1024);
    control->setProperty("lTableY", 768);
    control->setProperty("lScatterRightSideUp", 0);
    control->SetRandom(MakeSeededDieRandom(4));
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), pieces);
    EXPECT_TRUE(site.messages.empty()); // no small-piece warning
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    // The window shows the scene, pixel for pixel, on the green baize.
    site.visible = { 0, 0, 1024, 768 };
    MemoryDeviceContext dc(1024, 768);
    control->OnDraw(dc, site.visible, site.visible);
    constexpr uint32_t kBaize = 0xFF2C5C3C; // 5, 11, 7 widened
    int64_t differing = 0, baize = 0;
    for (int32_t y = 0; y < 768; ++y)
        for (int32_t x = 0; x < 1024; ++x) {
            differing += dc.PixelAt(x, y) != Widen555(PixelOf(control->Scene(), x, y));
            baize += dc.PixelAt(x, y) == kBaize;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(baize, 1024 * 768 / 10);
    const char* path = std::getenv("QM_SCENE_PNG");
    if (path && GetParam() == diegen::Level::Difficult) {
        QImage shot(reinterpret_cast<const uchar*>(dc.Pixels().data()), 1024, 768, QImage::Format_RGB32);
        EXPECT_TRUE(shot.save(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RealPictures,
                         ::testing::Values(diegen::Level::Easy, diegen::Level::Moderate, diegen::Level::Difficult,
                                           diegen::Level::ShatteredGlass, diegen::Level::Impossible),
                         [](const auto& info) { return std::to_string(int(info.param)); });

} // namespace
} // namespace qm::test
