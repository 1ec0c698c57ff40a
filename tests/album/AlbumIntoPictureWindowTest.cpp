// The picture-selection window's pattern with real windows: a picture
// window fires Paint, the host answers by drawing an album picture into it
// through its handle with the album control, and the window shows the
// picture with the dark strips beside it, without painting again and again.
#include "QtTestApp.h"
#include "album/SuperCtrl.h"
#include "fixtures/McoFixture.h"
#include "picwin/MsyWnCtrl.h"
#include "picwin/window/MsyWnWindow.h"
#include "platform/qt/QtDeviceContext.h"

#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(AlbumIntoPictureWindow, PaintDrawsTheAlbumPictureThroughTheHandle)
{
    test::TestApp();
    const mco::PictureSource picture = test::NoisePicture("Meadow", 24, 18, 3);
    test::TempFile file(mco::BuildLibrary({ { "Album", { picture } } }).bytes);

    album::CSuperCtrl album;
    album.setSMcoName(QString::fromStdString(file.Path()));
    album.setLFetchPictureCacheSize(1);
    picwin::CMsyWnCtrl control;
    picwin::MsyWnWindow window(control);
    int paints = 0;
    QObject::connect(&control, &picwin::CMsyWnCtrl::Paint, [&] {
        ++paints;
        album.AlbumPictureToHwnd(0, 0, control.hWnd());
    });
    window.resize(40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const int settled = paints;
    EXPECT_GE(settled, 1);
    QTest::qWait(100);
    EXPECT_EQ(paints, settled); // drawing inside the paint asks for no other paint

    const QImage shown = window.grab().toImage();
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(shown.pixel(x, y), Rgb32Of555(picture.pixels[size_t(y * 24 + x)])) << x << "," << y;
    const QRgb shadow = QGuiApplication::palette().color(QPalette::Shadow).rgb();
    EXPECT_EQ(shown.pixel(24, 0), shadow);
    EXPECT_EQ(shown.pixel(39, 29), shadow);
    EXPECT_EQ(shown.pixel(0, 18), shadow);
}

} // namespace
} // namespace qm
