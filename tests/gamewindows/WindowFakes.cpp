/*
 * Answers the windows' album calls from tables a test fills in, logging each draw or bitmap write
 * before acting on it. A draw finds its target by window handle and sends it a flat colour derived
 * from the picture number, so reading the backing image tells which picture arrived. The picture
 * window registers itself with its control, which then gives out its handle and signals its paints
 * and presses. An album needs an entry in the size table before it can be drawn.
 */
#include "WindowFakes.h"

#include "QtTestApp.h"
#include "platform/HandleTable.h"
#include "platform/WindowSurface.h"

#include <QFile>
#include <QMouseEvent>

#include <vector>

namespace qm::game::wintest {

WithApplication::WithApplication()
{
    test::TestApp();
}

QColor FakeAlbumControl::PictureColour(int picture)
{
    // Distinct 5-bit channels for the first few dozen pictures, widened as
    // the device context widens them (c * 8 + 4).
    return QColor(((picture * 5) % 32) * 8 + 4, ((picture * 11 + 7) % 32) * 8 + 4, ((picture * 3 + 17) % 32) * 8 + 4);
}

QString FakeAlbumControl::pictureDescription() const
{
    // Five fields, as the box-top album holds them.
    return QStringLiteral("Title %1`~Place %1`~Maker %1`~Year %1`~Note %1").arg(lPictureIndex);
}

int FakeAlbumControl::pictureXsize() const
{
    const auto found = sizes.find(lAlbumIndex);
    // An album without a size reports -1, whereas one without a count reports 0 pictures.
    return found == sizes.end() ? -1 : found->second.width();
}

int FakeAlbumControl::pictureYsize() const
{
    const auto found = sizes.find(lAlbumIndex);
    return found == sizes.end() ? -1 : found->second.height();
}

int FakeAlbumControl::numberOfPictures() const
{
    const auto found = counts.find(lAlbumIndex);
    return found == counts.end() ? 0 : found->second;
}

void FakeAlbumControl::AlbumPictureToHwnd(int Album, int Picture, int Hwnd)
{
    drawn.push_back({ Album, Picture, Hwnd });
    auto* surface = handles::LookupAs<WindowSurface>(handles::HandleKind::Window, Hwnd);
    const auto size = sizes.find(Album);
    if (!surface || size == sizes.end())
        return;
    // A flat 5-5-5 picture of the album's size, rows padded to four bytes.
    const int w = size->second.width();
    const int h = size->second.height();
    // Counted in pixels of two bytes, so rounding up to an even number pads to four bytes: a width
    // of 81 gives 82 pixels, or 164 bytes.
    const int pitch = (w + 1) / 2 * 2;
    const QColor c = PictureColour(Picture);
    // Dividing by 8 drops the added 4 and recovers the 5-bit channels: picture 3 is (124, 68,
    // 212), which packs as 15, 8 and 26.
    const auto pixel = static_cast<uint16_t>((c.red() / 8) << 10 | (c.green() / 8) << 5 | (c.blue() / 8));
    std::vector<uint16_t> rows(static_cast<size_t>(pitch) * h, pixel);
    DibTransfer transfer;
    transfer.bits = rows.data();
    transfer.width = w;
    transfer.height = h;
    transfer.bitCount = 16;
    transfer.destination = Rect { 0, 0, w, h };
    surface->GetDC()->DrawDib(transfer);
}

int FakeAlbumControl::AlbumPictureToBmp(int Album, int Picture, QString OutputBmpFileName)
{
    written.push_back({ Album, Picture, OutputBmpFileName });
    // Only a zero result leaves a file, and it holds just two bytes, not a readable bitmap.
    if (bmpResult == 0) {
        QFile file(OutputBmpFileName);
        if (file.open(QIODevice::WriteOnly))
            file.write("BM");
    }
    return bmpResult;
}

FakePictureWindow::FakePictureWindow(FakePictureWindowControl& control, QWidget* parent)
    : SurfaceWidget(parent), m_control(control)
{
    // The control holds this in a QPointer, so its handle falls back to 0 once the window is
    // destroyed.
    m_control.window = this;
}

void FakePictureWindow::PaintSurface(const QRect&)
{
    emit m_control.Paint();
}

void FakePictureWindow::mousePressEvent(QMouseEvent* event)
{
    emit m_control.MouseDown(1, 0, event->position().toPoint().x(), event->position().toPoint().y());
}

QColor MiddleColour(const SurfaceWidget& window)
{
    const QImage& image = window.Backing();
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace qm::game::wintest
