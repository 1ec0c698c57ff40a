// The puzzle table's window, on Qt's offscreen platform:
//  - one mouse move while a piece of about 120 x 120 pixels is dragged in
//    move mode on a 1900 x 1000 table: the mouse event sent to the window,
//    the control's redraw of the piece and Qt's synchronous paint of the
//    dirty rectangle into the window's backing store;
//  - a full repaint of the 1900 x 1000 table through the window, side by
//    side with a plain widget of the same size whose paint is one
//    QPainter::drawImage of a 32-bit QImage (the floor);
//  - a full repaint of a 950 x 500 window in a form of that size showing
//    the 1900 x 1000 table zoomed to 50 %, 100 % and 150 % (at 50 % the
//    window shows the whole table, four times the pixels it shows at 100 %);
//  - the memory a window holding a 300-piece puzzle of 800 x 600 on a
//    1900 x 1000 table takes: the heap grown by building it and painting it
//    once (the window's backing store, the scene, the pictures, the pile).
#include "bench/PuzzleBench.h"
#include "diecut/DieCut.h"
#include "fixtures/PuzzlePictures.h"
#include "platform/HandleTable.h"
#include "puzzle/PuzzleControl.h"
#include "puzzle/window/QvrPuzleWindow.h"
#include "render/Render.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <malloc.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace qm;
using puzzle::CQvrPuzleCtrl;
using puzzle::QvrPuzleWindow;

constexpr int kTableWidth = 1900;
constexpr int kTableHeight = 1000;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

using Host = bench::LibraryHost;

// Album 0: a die of pieces of about 120 x 120 with its picture; album 1: a
// 300-piece die of 800 x 600 with its front and back.
const test::TempLibrary& Library()
{
    static const test::TempLibrary library({
        { test::JigsawDie(1200, 1200, 12, 12, 5), test::Landscape(1200, 1200, 4) },
        { test::JigsawDie(800, 600, 20, 15, 3), test::Landscape(800, 600, 1), test::Landscape(800, 600, 2) },
    });
    return library;
}

// A puzzle on the table in a shown window of the table's size: a top-level
// one, or one in the given form, which shows part of it.
struct TableOnScreen {
    explicit TableOnScreen(int album, QWidget* form = nullptr) : host((App(), Library().Path())), window(control, form)
    {
        setenv("QUILTMARK_DISPLAY", "555", 1);
        control.SetRandom(MakeSeededDieRandom(11));
        control.setLSuperHandle(host.contextToken);
        control.setLMcoHandle(host.libraryToken);
        control.setLDieAlbumIndex(album);
        control.setLDie(0);
        control.setLFrontAlbumIndex(album);
        control.setLFront(1);
        control.setLBackAlbumIndex(album);
        control.setLBack(album == 0 ? 1 : 2);
        control.setLTableColor(0x2108);
        control.setLTableX(kTableWidth);
        control.setLTableY(kTableHeight);
        control.setLShowBoxTop(0);
        window.resize(kTableWidth, kTableHeight);
        window.show();
        if (form)
            form->show();
        QCoreApplication::processEvents();
        control.setLStartUp(1);
        QCoreApplication::processEvents();
    }
    Host host;
    CQvrPuzleCtrl control;
    QvrPuzleWindow window;
};

// Counts the paints a window gets, to show that the measured moves paint.
struct PaintCounter : QObject {
    int64_t paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

void SendMouse(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

void BM_DragMoveOnTheWindow(benchmark::State& state)
{
    TableOnScreen table(0);
    CQvrPuzleCtrl& control = table.control;
    if (!control.IsLoaded()) {
        state.SkipWithError("no puzzle");
        return;
    }
    // The piece nearest 120 x 120, alone in a lane across the table.
    CPiece* piece = bench::PieceNear120AloneInTheLane(control);
    bench::PutStraightAt(control, piece, { 200, 400 });
    piece = control.Held();
    const Rect r = piece->rcTable;
    const QPoint grab((r.left + r.right) / 2, (r.top + r.bottom) / 2);

    SendMouse(table.window, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    if (!control.IsHolding() || control.IsTurnMode()) {
        state.SkipWithError("the piece is not in hand in move mode");
        return;
    }
    // Back and forth along the lane, 4 pixels a move.
    PaintCounter counter;
    table.window.installEventFilter(&counter);
    int step = 0;
    for (auto _ : state) {
        const int along = step % 600 < 300 ? step % 300 : 300 - step % 300;
        SendMouse(table.window, QEvent::MouseMove, grab + QPoint(4 * along, 0), Qt::LeftButton);
        ++step;
    }
    table.window.removeEventFilter(&counter);
    SendMouse(table.window, QEvent::MouseButtonRelease, grab, Qt::NoButton);
    state.counters["paints_per_move"] = double(counter.paints) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["piece_w"] = r.Width();
    state.counters["piece_h"] = r.Height();
}

void BM_FullRepaintOfTheWindow(benchmark::State& state)
{
    TableOnScreen table(0);
    if (!table.control.IsLoaded()) {
        state.SkipWithError("no puzzle");
        return;
    }
    for (auto _ : state)
        table.control.Refresh(nullptr);
    state.SetItemsProcessed(state.iterations() * kTableWidth * kTableHeight);
}

// The same 950 x 500 pixels of the screen repainted at every zoom.
void BM_FullRepaintZoomed(benchmark::State& state)
{
    App();
    QWidget form;
    form.resize(kTableWidth / 2, kTableHeight / 2);
    TableOnScreen table(0, &form);
    if (!table.control.IsLoaded()) {
        state.SkipWithError("no puzzle");
        return;
    }
    table.window.SetZoomPercent(int(state.range(0)));
    QCoreApplication::processEvents();
    PaintCounter counter;
    table.window.installEventFilter(&counter);
    for (auto _ : state)
        table.control.Refresh(nullptr);
    table.window.removeEventFilter(&counter);
    const Rect view = table.control.View();
    state.counters["view_w"] = view.Width();
    state.counters["view_h"] = view.Height();
    state.counters["paints_per_repaint"] = double(counter.paints) / double(std::max<int64_t>(state.iterations(), 1));
    state.SetItemsProcessed(state.iterations() * (kTableWidth / 2) * (kTableHeight / 2));
}

// The floor: a widget of the same size painting a 32-bit picture as it is.
class ImageWidget final : public QWidget {
public:
    ImageWidget() : image(kTableWidth, kTableHeight, QImage::Format_RGB32)
    {
        image.fill(0xFF336699);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    }

private:
    QImage image;
};

void BM_FullRepaintOfDrawImageRgb32(benchmark::State& state)
{
    App();
    ImageWidget widget;
    widget.resize(kTableWidth, kTableHeight);
    widget.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        widget.repaint();
    state.SetItemsProcessed(state.iterations() * kTableWidth * kTableHeight);
}

// Heap in use: malloc's count, large (mapped) blocks included.
int64_t HeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return int64_t(info.uordblks) + int64_t(info.hblkhd);
}

void BM_MemoryOf300PieceWindow(benchmark::State& state)
{
    App();
    Library();
    int64_t heap = 0, pieces = 0;
    for (auto _ : state) {
        const int64_t heapBefore = HeapBytes();
        TableOnScreen table(1);
        table.control.Refresh(nullptr);
        heap = HeapBytes() - heapBefore;
        pieces = table.control.lNumberOfPieces();
    }
    state.counters["pieces"] = double(pieces);
    state.counters["heap_MB"] = double(heap) / (1024 * 1024);
    // What of it is the window's backing store and the scene (32 and 16 bits
    // a pixel of the table).
    state.counters["backing_MB"] = double(kTableWidth) * kTableHeight * 4 / (1024 * 1024);
    state.counters["scene_MB"] = double(kTableWidth) * kTableHeight * 2 / (1024 * 1024);
}

} // namespace

BENCHMARK(BM_DragMoveOnTheWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaintOfDrawImageRgb32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintOfTheWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaintZoomed)->Arg(100)->Arg(50)->Arg(150)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryOf300PieceWindow)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
