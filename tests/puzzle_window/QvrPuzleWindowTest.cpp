// The puzzle table's window under Qt: a small puzzle played to the end with
// real mouse events on the window (lift, turn, drop, join, turn over by a
// right click, fetch by a double click, pan), the window's pixels checked
// against the control's scene on the way; the repaint timer after a resize;
// display changes; the table shown zoomed (mouse positions, repaints,
// panning and auto-scroll, the wheel); and the window and the control dying
// in either order.
#include "PuzzleTestSupport.h"
#include "QtPaletteCheck.h"
#include "QtTestApp.h"

#include "diecut/DieCut.h"
#include "platform/ViewScale.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtDeviceContext.h"
#include "puzzle/window/QvrPuzleWindow.h"
#include "render/Dib.h"

#include <QPaintEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <memory>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;
using puzzle::QvrPuzleWindow;

const Rect kCells[] = { { 0, 0, 40, 30 }, { 40, 0, 80, 30 }, { 0, 30, 40, 60 }, { 40, 30, 80, 60 } };

QPoint Q(Point p) { return { p.x, p.y }; }

// The colour a pixel of the scene stands for: a 16-bit pixel widened to 32
// bits as the display format says, an 8-bit one looked up in the scene's
// colour table (the palette).
QRgb ColourOf(const DibRecord& scene, int32_t bitmapType, uint32_t pixel)
{
    if (render::InfoOf(scene)->biBitCount == 8)
        return 0xFF000000 | (render::ColourTableOf(scene)[pixel & 0xFF] & 0xFFFFFF);
    return bitmapType == RENDER_BITMAP_565 ? Rgb32Of565(uint16_t(pixel)) : Rgb32Of555(uint16_t(pixel));
}

// What the window must show: the scene from the scroll position.
QImage ExpectedView(const CQvrPuzleCtrl& control, QSize view)
{
    QImage expected(view, QImage::Format_RGB32);
    const Point scroll = control.ScrollPosition();
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            expected.setPixel(
                x, y,
                ColourOf(control.Scene(), control.BitmapType(), PixelOf(control.Scene(), x + scroll.x, y + scroll.y)));
    return expected;
}

// The number of pixels that differ (0 when the images are equal).
int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    int different = 0;
    for (int y = 0; y < ca.height(); ++y)
        for (int x = 0; x < ca.width(); ++x)
            different += (ca.pixel(x, y) & 0xFFFFFF) != (cb.pixel(x, y) & 0xFFFFFF);
    return different;
}

struct WithApp {
    WithApp() { TestApp(); }
};

// A form of 300 x 220 holding the table's window; the table is 400 x 300,
// so the form shows only part of it and the view can be panned.
class TableWindow : public ::testing::Test, public WithApp {
protected:
    explicit TableWindow(const char* display = "555") : displayOverride(display)
    {
        control = std::make_unique<CQvrPuzleCtrl>();
        control->SetRandom(MakeSeededDieRandom(1));
        control->setProperty("lScatterRightSideUp", 1);
        control->setProperty("lSoundOn", 0);
        window = std::make_unique<QvrPuzleWindow>(*control, &form);
        form.resize(300, 220);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    ~TableWindow() override
    {
        window.reset();
        control.reset();
    }

    void StartWith(int32_t dieWidth, int32_t dieHeight, const std::vector<Rect>& pieces)
    {
        const std::vector<Picture15> album { RectDie(dieWidth, dieHeight, pieces), Gradient(400, 300, 1),
                                             Gradient(dieWidth, dieHeight, 5), Gradient(dieWidth, dieHeight, 9) };
        library = std::make_unique<TempLibrary>(std::vector<std::vector<Picture15>> { album });
        host = std::make_unique<HostLibrary>(library->Path());
        host->GiveTo(*control);
        control->setProperty("lShowBoxTop", 0);
        control->setProperty("lStartUp", 1);
        ASSERT_TRUE(control->IsLoaded());
        ASSERT_EQ(window->size(), QSize(400, 300)); // the control sized its window to the table
    }

    QWindow* Native() { return form.windowHandle(); }
    CDieCut& Pile() { return *control->DieCut(); }
    int Pieces() { return control->property("lNumberOfPieces").toInt(); }
    QSize View() const { return QSize(300, 220); }

    // The window's pixels where the form shows it, as QWidget::grab renders
    // them and as the last paints left them on the screen.
    void ExpectWindowShowsTheScene(const char* when)
    {
        const QImage expected = ExpectedView(*control, View());
        const QImage rendered = window->grab(QRect(QPoint(0, 0), View())).toImage();
        EXPECT_EQ(DifferentPixels(rendered, expected), 0) << when << " (grab)";
        const QImage onScreen = form.screen()->grabWindow(form.winId(), 0, 0, 300, 220).toImage();
        EXPECT_EQ(DifferentPixels(onScreen, expected), 0) << when << " (screen)";
        if (render::InfoOf(control->Scene())->biBitCount == 8) {
            const std::set<QRgb> palette = PaletteColours(render::ColourTableOf(control->Scene()));
            EXPECT_GT(palette.size(), 200u) << "the library's palette, not a few greys";
            EXPECT_EQ(PixelsOutsideThePalette(rendered, palette), 0) << when;
        }
    }

    // The record that holds the die rectangle (joins merge records).
    CPiece* PieceWith(const Rect& die)
    {
        for (CPiece& p : Pile())
            if (p.rcDie.left <= die.left && p.rcDie.top <= die.top && p.rcDie.right >= die.right
                && p.rcDie.bottom >= die.bottom)
                return &p;
        return nullptr;
    }
    Point ViewOf(Point table) const
    {
        const Point s = control->ScrollPosition();
        return { table.x - s.x, table.y - s.y };
    }

    // Puts a piece somewhere through the control itself, without joining:
    // the arrangement the play starts from.
    void Place(const Rect& cell, Point anchor, int angle, bool faceUp = true)
    {
        CPiece* piece = PieceWith(cell);
        control->LiftPiece(piece);
        piece->ptAnchor = anchor;
        piece->nAngle = angle;
        piece->bFaceUp = faceUp ? 1 : 0;
        const Rect dirty = control->MoveHeldImage(); // the scroll position is (0, 0)
        control->Refresh(&dirty);
        control->PutDownHeld();
    }

    void Press(Point view) { QTest::mousePress(Native(), Qt::LeftButton, Qt::NoModifier, Q(view)); }
    void MoveTo(Point view) { QTest::mouseMove(Native(), Q(view)); }
    void Release(Point view) { QTest::mouseRelease(Native(), Qt::LeftButton, Qt::NoModifier, Q(view)); }
    void Drag(Point from, Point to, int steps = 6)
    {
        Press(from);
        for (int i = 1; i <= steps; ++i)
            MoveTo({ from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps });
        Release(to);
    }

    // The cursor the window shows is the one of the control's current role.
    void ExpectCursor(CursorRole role)
    {
        EXPECT_EQ(control->CurrentCursor(), role);
        EXPECT_EQ(window->cursor().shape(), CursorForRole(role).shape());
    }

    DisplayOverride displayOverride;
    QWidget form;
    std::unique_ptr<TempLibrary> library;
    std::unique_ptr<HostLibrary> host;
    std::unique_ptr<CQvrPuzleCtrl> control;
    std::unique_ptr<QvrPuzleWindow> window;
};

// ---------------------------------------------------------------------------
// A whole puzzle played with the mouse on the window.

class PlayedOnTheWindow : public TableWindow, public ::testing::WithParamInterface<const char*> {
protected:
    PlayedOnTheWindow() : TableWindow(GetParam()) {}

    void SetUp() override
    {
        StartWith(80, 60, { std::begin(kCells), std::end(kCells) });
        Place(kCells[0], { 40, 40 }, 0);
        Place(kCells[1], { 200, 30 }, 30);
        Place(kCells[2], { 90, 150 }, 0, false);
        Place(kCells[3], { 220, 140 }, 300);
        ASSERT_EQ(Pieces(), 4);
        QObject::connect(control.get(), &CQvrPuzleCtrl::LookingAtCompletedSide,
                         [this](bool top) { completed.push_back(top); });
    }

    // Swings the piece back to about 0 degrees in turn mode: the mouse moves
    // across the line to the pivot, a little at a time.
    void Straighten(const Rect& cell)
    {
        if (std::abs(SignedAngle(PieceWith(cell)->nAngle)) <= 2)
            return;
        const Point grip = ViewOf(FarGrip(Pile(), *PieceWith(cell)));
        Press(grip);
        ASSERT_TRUE(control->IsHolding());
        ASSERT_TRUE(control->IsTurnMode());
        ExpectCursor(CursorRole::Turning);
        double mx = grip.x, my = grip.y;
        for (int step = 0; step < 600 && std::abs(SignedAngle(control->Held()->nAngle)) > 2; ++step) {
            StepTowardsUpright(mx, my, ViewOf(control->Pivot()), control->Held()->nAngle);
            MoveTo({ int32_t(std::lround(mx)), int32_t(std::lround(my)) });
        }
        ExpectWindowShowsTheScene("a piece in hand, turned");
        Release({ int32_t(std::lround(mx)), int32_t(std::lround(my)) });
        ASSERT_LE(std::abs(SignedAngle(PieceWith(cell)->nAngle)), 2);
    }

    // Drags the piece in move mode to its place beside the group of the
    // first cell.
    void PutBesideTheGroup(const Rect& cell)
    {
        const CPiece* group = PieceWith(kCells[0]);
        const Point target { group->ptAnchor.x + cell.left - group->rcDie.left,
                             group->ptAnchor.y + cell.top - group->rcDie.top };
        const CPiece* piece = PieceWith(cell);
        const Point grab = ViewOf(CentreOf(piece->rcTable));
        const Point to { grab.x + target.x - piece->ptAnchor.x, grab.y + target.y - piece->ptAnchor.y };
        Press(grab);
        ASSERT_FALSE(control->IsTurnMode());
        ExpectCursor(CursorRole::Moving);
        for (int i = 1; i <= 6; ++i)
            MoveTo({ grab.x + (to.x - grab.x) * i / 6, grab.y + (to.y - grab.y) * i / 6 });
        ExpectWindowShowsTheScene("a piece in hand, moved");
        const int before = Pieces();
        Release(to);
        EXPECT_LT(Pieces(), before) << "no join beside the group";
    }

    std::vector<bool> completed;
};

TEST_P(PlayedOnTheWindow, ToTheEnd)
{
    ExpectWindowShowsTheScene("after the start");

    // A right click turns the face-down piece over where it lies.
    const Point faceDown = ViewOf(CentreOf(PieceWith(kCells[2])->rcTable));
    QTest::mouseClick(Native(), Qt::RightButton, Qt::NoModifier, Q(faceDown));
    EXPECT_EQ(PieceWith(kCells[2])->bFaceUp, 1);
    ExpectWindowShowsTheScene("after turning over");

    // A double click on the empty table fetches the top piece to the point.
    const Point target { 150, 110 };
    ASSERT_EQ(control->PieceAt(target, false), nullptr);
    QTest::mouseDClick(Native(), Qt::LeftButton, Qt::NoModifier, Q(target));
    int fetched = 0;
    for (const CPiece& piece : Pile())
        if (piece.bFetched) {
            ++fetched;
            EXPECT_LE(std::abs(CentreOf(piece.rcTable).x - target.x), 2);
            EXPECT_LE(std::abs(CentreOf(piece.rcTable).y - target.y), 2);
        }
    EXPECT_EQ(fetched, 1);
    ExpectWindowShowsTheScene("after the fetch");

    // Every piece straightened in turn mode and dropped beside the group.
    Straighten(kCells[0]);
    for (const Rect& cell : { kCells[1], kCells[2], kCells[3] }) {
        if (PieceWith(cell) == PieceWith(kCells[0]))
            continue;
        Straighten(cell);
        PutBesideTheGroup(cell);
    }
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(completed, (std::vector<bool> { true }));
    EXPECT_EQ(control->property("lNumberOfPlayerSnicks").toInt(), 3);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, host->Context()));
    ExpectWindowShowsTheScene("when done");

    // Dragging the empty table pans the view: the table point pressed stays
    // under the mouse as far as the table reaches. (The last drop may have
    // scrolled the view a little already.)
    const Point empty { 280, 200 };
    const Point start = control->ScrollPosition();
    ASSERT_EQ(control->PieceAt({ empty.x + start.x, empty.y + start.y }, false), nullptr);
    MoveTo(empty);
    ExpectCursor(CursorRole::CanScroll); // the table is larger than the view
    Drag(empty, { 250, 170 });
    EXPECT_EQ(control->ScrollPosition(), (Point { std::min(start.x + 30, 100), std::min(start.y + 30, 80) }));
    ExpectWindowShowsTheScene("after panning");
    const Point panned = control->ScrollPosition();
    ASSERT_EQ(control->PieceAt({ 250 + panned.x, 170 + panned.y }, false), nullptr);
    Drag({ 250, 170 }, { 50, 50 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 100, 80 })); // as far as the table goes
    ExpectWindowShowsTheScene("panned to the corner");
    ASSERT_EQ(control->PieceAt({ 20 + 100, 130 + 80 }, false), nullptr);
    Drag({ 20, 130 }, { 140, 215 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 0 }));
    ExpectWindowShowsTheScene("panned back");
}

INSTANTIATE_TEST_SUITE_P(Displays, PlayedOnTheWindow, ::testing::Values("555", "565", "8"));

// ---------------------------------------------------------------------------
// Repaints the system asks for, and display changes.

// Counts the paints of a window and remembers their areas.
struct PaintCounter : QObject {
    std::vector<QRect> areas;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

TEST_F(TableWindow, ResizeBurstEndsInOneFullRepaintHalfASecondLater)
{
    StartWith(80, 60, { std::begin(kCells), std::end(kCells) });
    QTest::qWait(600); // the start-up's own timer has run out
    ASSERT_TRUE(window->Site().RunningTimers().empty());

    PaintCounter paints;
    window->installEventFilter(&paints);
    for (int i = 0; i < 3; ++i) {
        window->resize(400 - i, 300);
        QTest::qWait(30);
    }
    EXPECT_EQ(window->Site().RunningTimers(), (std::vector<uint32_t> { puzzle::kRepaintTimer }));
    paints.areas.clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Site().RunningTimers().empty(); }, 2000));
    ASSERT_EQ(paints.areas.size(), 1u);
    EXPECT_EQ(paints.areas[0], QRect(0, 0, 300, 220)); // all of the window that the form shows
}

TEST_F(TableWindow, DisplayChangeReachesTheHost)
{
    QSignalSpy changes(control.get(), &CQvrPuzleCtrl::DisplayChanged);
    window->Site().ReportDisplayChange(*form.screen());
    ASSERT_EQ(changes.count(), 1);
    const QSize size = form.screen()->size();
    EXPECT_EQ(changes[0][0].toInt(), form.screen()->depth());
    EXPECT_EQ(changes[0][1].toInt(), size.width() + size.height() * 65536);
}

TEST_F(TableWindow, BeforeTheFirstStartUpTheViewIsGrey)
{
    window->resize(200, 150);
    window->repaint();
    const QImage shown = window->grab(QRect(0, 0, 100, 100)).toImage();
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(shown.pixel(99, 99) & 0xFFFFFF, 0x808080u);
}

// ---------------------------------------------------------------------------
// The table shown zoomed: the control works in its own pixels, the window
// maps between them.

class ZoomedTable : public TableWindow {
protected:
    // Four pieces in a row along the top, apart, face up and straight: the
    // rest of the table is empty.
    void StartInARow()
    {
        StartWith(80, 60, { std::begin(kCells), std::end(kCells) });
        for (int i = 0; i < 4; ++i)
            Place(kCells[i], { 10 + 70 * i, 10 }, 0);
        ASSERT_EQ(Pieces(), 4);
    }

    ViewScale Scale() const { return ViewScale(window->ZoomPercent()); }

    // Zooms and shows the table from its top-left corner.
    void ZoomTo(int percent)
    {
        window->SetZoomPercent(percent);
        ASSERT_EQ(window->ZoomPercent(), percent);
        control->SetScrollPosition({ 0, 0 });
        control->Refresh(nullptr);
    }

    // The first window pixel that shows a table point.
    Point WindowOf(Point table) const
    {
        const Point view = ViewOf(table);
        return { Scale().ToWindow(view.x), Scale().ToWindow(view.y) };
    }

    // What the part of the window the form shows must be: each pixel the
    // scene pixel it shows, grey beyond the table.
    QImage ExpectedZoomedView() const
    {
        const QSize shown = window->geometry().intersected(form.rect()).size();
        QImage expected(shown, QImage::Format_RGB32);
        const Point scroll = control->ScrollPosition();
        const DibRecord& scene = control->Scene();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const Point p = Scale().ToControl(Point { x, y });
                const Point t { p.x + scroll.x, p.y + scroll.y };
                const bool onTable = t.x < render::InfoOf(scene)->biWidth && t.y < render::InfoOf(scene)->biHeight;
                expected.setPixel(
                    x, y, onTable ? ColourOf(scene, control->BitmapType(), PixelOf(scene, t.x, t.y)) : 0xFF808080u);
            }
        return expected;
    }

    // The window's pixels where the form shows it, as the last paints left
    // them on the screen (a trail would stay there) and as QWidget::grab
    // renders them anew.
    void ExpectZoomedWindowShowsTheScene(const char* when)
    {
        const QImage expected = ExpectedZoomedView();
        const QImage onScreen =
            form.screen()->grabWindow(form.winId(), 0, 0, expected.width(), expected.height()).toImage();
        EXPECT_EQ(DifferentPixels(onScreen, expected), 0) << when << " at " << Scale().Percent() << " % (screen)";
        const QImage rendered = window->grab(QRect(QPoint(0, 0), expected.size())).toImage();
        EXPECT_EQ(DifferentPixels(rendered, expected), 0) << when << " at " << Scale().Percent() << " % (grab)";
    }

    void Wheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent event(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &event);
    }
};

struct MouseCase {
    int percent;
    QPoint window;
    Point control;
};

class ZoomedMouse : public ZoomedTable, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(ZoomedMouse, ReachesTheControlAtThePixelShownUnderIt)
{
    StartInARow();
    ZoomTo(GetParam().percent);
    QTest::mouseMove(Native(), QPoint(1, 1)); // Qt drops a move to where the pointer is
    QTest::mouseMove(Native(), GetParam().window);
    EXPECT_EQ(control->LastMouse(), GetParam().control);
    Press({ GetParam().window.x(), GetParam().window.y() });
    EXPECT_EQ(control->LastMouse(), GetParam().control);
    Release({ GetParam().window.x(), GetParam().window.y() });
    EXPECT_EQ(control->LastMouse(), GetParam().control);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomedMouse,
    ::testing::Values(MouseCase { 100, { 123, 201 }, { 123, 201 } }, MouseCase { 50, { 123, 101 }, { 246, 202 } },
                      MouseCase { 25, { 7, 70 }, { 28, 280 } }, MouseCase { 150, { 123, 201 }, { 82, 134 } },
                      MouseCase { 200, { 123, 201 }, { 61, 100 } }, MouseCase { 200, { 299, 219 }, { 149, 109 } }));

struct DragCase {
    int percent;
    QPoint by;     // window pixels
    Point movedBy; // table pixels
};

class ZoomedDrag : public ZoomedTable, public ::testing::WithParamInterface<DragCase> {};

// The piece follows the mouse by the table pixels the window pixels stand
// for, and every repaint on the way covers what it changed: the window
// shows the scene with no trail of the piece, during the drag and after.
TEST_P(ZoomedDrag, MovesThePieceByTheMappedAmountAndLeavesNoTrail)
{
    StartInARow();
    ZoomTo(GetParam().percent);
    ExpectZoomedWindowShowsTheScene("zoomed");
    const Point before = PieceWith(kCells[1])->ptAnchor;
    const Point grab = WindowOf(CentreOf(PieceWith(kCells[1])->rcTable));
    const QPoint from(grab.x, grab.y);
    Press(grab);
    ASSERT_TRUE(control->IsHolding());
    ASSERT_FALSE(control->IsTurnMode());
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(Native(), from + GetParam().by * i / 5);
    ExpectZoomedWindowShowsTheScene("a piece in hand");
    QTest::mouseRelease(Native(), Qt::LeftButton, Qt::NoModifier, from + GetParam().by);
    ASSERT_EQ(control->ScrollPosition(), (Point { 0, 0 }));
    const Point after = PieceWith(kCells[1])->ptAnchor;
    EXPECT_EQ((Point { after.x - before.x, after.y - before.y }), GetParam().movedBy);
    ExpectZoomedWindowShowsTheScene("after the drop");

    // A full repaint changes nothing on the screen.
    const QSize size = window->geometry().intersected(form.rect()).size();
    const auto screen = [&] {
        return form.screen()->grabWindow(form.winId(), 0, 0, size.width(), size.height()).toImage();
    };
    const QImage shown = screen();
    control->Refresh(nullptr);
    EXPECT_EQ(DifferentPixels(screen(), shown), 0);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedDrag,
                         ::testing::Values(DragCase { 50, { 30, 50 }, { 60, 100 } },
                                           DragCase { 150, { 30, 51 }, { 20, 34 } },
                                           DragCase { 200, { 40, 60 }, { 20, 30 } }));

TEST_F(ZoomedTable, PanningAtTwiceTheSizeReachesTheFarCorner)
{
    StartInARow();
    ZoomTo(200);
    EXPECT_EQ(window->size(), QSize(800, 600)); // the table it asked for, zoomed
    EXPECT_EQ(control->View(), (Rect { 0, 0, 150, 110 }));
    for (int i = 0; i < 3; ++i) {
        const Point start = control->ScrollPosition();
        ASSERT_EQ(control->PieceAt({ 140 + start.x, 100 + start.y }, false), nullptr);
        Drag({ 280, 200 }, { 20, 20 });
    }
    EXPECT_EQ(control->ScrollPosition(), (Point { 250, 190 }));
    ExpectZoomedWindowShowsTheScene("panned to the far corner");
}

TEST_F(ZoomedTable, APieceHeldAtTheEdgeScrollsTheZoomedViewToTheFarCorner)
{
    StartInARow();
    ZoomTo(150);
    ASSERT_EQ(control->View(), (Rect { 0, 0, 200, 147 }));
    Press(WindowOf(CentreOf(PieceWith(kCells[0])->rcTable)));
    ASSERT_TRUE(control->IsHolding());
    // Within 20 table pixels (30 window pixels) of the bottom-right corner.
    MoveTo({ 285, 205 });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return control->ScrollPosition() == Point { 200, 153 };
        },
        5000))
        << control->ScrollPosition().x << ", " << control->ScrollPosition().y;
    Release({ 285, 205 });
    ExpectZoomedWindowShowsTheScene("scrolled to the far corner");
}

TEST_F(ZoomedTable, CtrlWheelZoomsByStepsRoundThePointer)
{
    StartInARow();
    QSignalSpy changes(window.get(), &QvrPuzleWindow::zoomPercentChanged);
    // The table point (100, 80) under the pointer stays there.
    Wheel({ 100, 80 }, 120, Qt::ControlModifier);
    EXPECT_EQ(window->ZoomPercent(), 125);
    EXPECT_EQ(control->ScrollPosition(), (Point { 20, 16 }));
    ExpectZoomedWindowShowsTheScene("zoomed in by the wheel");
    // A fine wheel turns a step once its turns add up to a notch.
    Wheel({ 100, 80 }, -60, Qt::ControlModifier);
    EXPECT_EQ(window->ZoomPercent(), 125);
    Wheel({ 100, 80 }, -60, Qt::ControlModifier);
    EXPECT_EQ(window->ZoomPercent(), 100);
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 0 }));
    Wheel({ 100, 80 }, -240, Qt::ControlModifier);
    EXPECT_EQ(window->ZoomPercent(), 67);
    EXPECT_EQ(changes.count(), 4);
    // Without Ctrl the wheel does not zoom.
    Wheel({ 100, 80 }, 120, Qt::NoModifier);
    EXPECT_EQ(window->ZoomPercent(), 67);
    ExpectZoomedWindowShowsTheScene("zoomed out by the wheel");
}

// While a piece is held the wheel turns it (Shift: by 15 degrees) and
// Ctrl+wheel still zooms; without a piece the wheel is not the table's. The
// turn keys turn the piece under the pointer; with other modifiers they are
// not the table's.
TEST_F(ZoomedTable, TheWheelTurnsTheHeldPieceAndTheKeysThePieceUnderThePointer)
{
    StartInARow();
    ZoomTo(200);
    const Point grip = WindowOf(CentreOf(PieceWith(kCells[1])->rcTable));
    Press(grip);
    ASSERT_TRUE(control->IsHolding());
    Wheel({ grip.x, grip.y }, 120, Qt::NoModifier);
    EXPECT_EQ(control->Held()->nAngle, 90);
    Wheel({ grip.x, grip.y }, -120, Qt::ShiftModifier);
    EXPECT_EQ(control->Held()->nAngle, 75);
    Wheel({ grip.x, grip.y }, 120, Qt::ControlModifier);
    EXPECT_EQ(window->ZoomPercent(), 300);
    EXPECT_EQ(control->Held()->nAngle, 75);
    ZoomTo(200);
    Release(grip);
    ASSERT_FALSE(control->IsHolding());
    const int angle = PieceWith(kCells[1])->nAngle;
    EXPECT_EQ(angle, 75);

    QWheelEvent free(QPointF(grip.x, grip.y), QPointF(window->mapToGlobal(QPoint(grip.x, grip.y))), QPoint(),
                     QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window.get(), &free);
    EXPECT_FALSE(free.isAccepted());
    EXPECT_EQ(PieceWith(kCells[1])->nAngle, angle);

    const Point over = WindowOf(CentreOf(PieceWith(kCells[0])->rcTable));
    MoveTo(over);
    QTest::keyClick(window.get(), Qt::Key_E);
    EXPECT_EQ(PieceWith(kCells[0])->nAngle, 90);
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ShiftModifier);
    EXPECT_EQ(PieceWith(kCells[0])->nAngle, 75);
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(PieceWith(kCells[0])->nAngle, 75);
    ExpectZoomedWindowShowsTheScene("after the turns");
}

TEST_F(ZoomedTable, StepsEndAtTheSmallestAndLargest)
{
    StartInARow();
    for (int i = 0; i < 20; ++i)
        window->zoomOut();
    EXPECT_EQ(window->ZoomPercent(), QvrPuzleWindow::kZoomSteps.front());
    for (int i = 0; i < 20; ++i)
        window->zoomIn();
    EXPECT_EQ(window->ZoomPercent(), QvrPuzleWindow::kZoomSteps.back());
    window->zoomToActualSize();
    EXPECT_EQ(window->ZoomPercent(), 100);
    EXPECT_EQ(window->size(), QSize(400, 300));
    ExpectWindowShowsTheScene("back at 100 %");
}

TEST_F(ZoomedTable, ZoomToFitShowsTheWholeTableInTheForm)
{
    StartInARow();
    window->zoomToFit();
    EXPECT_EQ(window->ZoomPercent(), 73); // 220 of 300 rows
    EXPECT_EQ(window->size(), QSize(292, 219));
    EXPECT_EQ(control->View(), (Rect { 0, 0, 400, 300 }));
    ExpectZoomedWindowShowsTheScene("fitted");
}

// A new puzzle starts where its whole picture shows: the largest step, at
// most actual size, at which the picture fits what the form shows.
TEST(PictureStep, IsTheLargestStepAtWhichThePictureFits)
{
    const struct {
        QSize picture, room;
        int percent;
    } cases[] = {
        { { 800, 600 }, { 1000, 700 }, 100 },   // fits at actual size: never zoomed in
        { { 80, 60 }, { 300, 220 }, 100 },      //
        { { 1600, 1200 }, { 1000, 700 }, 50 },  // 67 % would be 804 rows
        { { 1200, 900 }, { 1000, 700 }, 75 },   // 675 rows
        { { 1600, 1200 }, { 1590, 1190 }, 75 }, // a pixel short of actual size
        { { 1600, 1200 }, { 1600, 1200 }, 100 }, { { 800, 600 }, { 100, 100 }, 25 }, // nothing fits: the smallest step
    };
    for (const auto& c : cases)
        EXPECT_EQ(QvrPuzleWindow::PictureStep(c.picture, c.room), c.percent)
            << c.picture.width() << " in " << c.room.width() << " x " << c.room.height();
}

TEST_F(ZoomedTable, ANewPuzzleShowsItsWholePictureCentred)
{
    StartInARow();
    ZoomTo(400);
    QSignalSpy changes(window.get(), &QvrPuzleWindow::zoomPercentChanged);
    window->zoomToPicture();
    EXPECT_EQ(window->ZoomPercent(), 100);
    EXPECT_EQ(changes.count(), 1);
    // The picture (80 x 60 at 160, 120 of the table) in the middle of the
    // 300 x 220 the form shows.
    const Point scroll = control->ScrollPosition();
    EXPECT_EQ(scroll, (Point { 160 + 40 - 150, 120 + 30 - 110 }));
    ExpectZoomedWindowShowsTheScene("centred on the picture");
}

// ---------------------------------------------------------------------------
// The window and the control die in either order.

TEST_F(TableWindow, ControlDyingFirstLeavesAGreyWindowThatIgnoresInput)
{
    StartWith(80, 60, { std::begin(kCells), std::end(kCells) });
    window->Site().SetTimer(puzzle::kRepaintTimer, 10); // a tick due after the control is gone
    control.reset();
    EXPECT_EQ(window->Control(), nullptr);
    QTest::mouseClick(Native(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::mouseDClick(Native(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QTest::qWait(30);
    window->repaint();
    EXPECT_EQ(window->grab(QRect(0, 0, 10, 10)).toImage().pixel(5, 5) & 0xFFFFFF, 0x808080u);
}

TEST_F(TableWindow, WindowDyingFirstLeavesTheControlWithoutAWindow)
{
    StartWith(80, 60, { std::begin(kCells), std::end(kCells) });
    Press(ViewOf(CentreOf(PieceWith(kCells[0])->rcTable)));
    ASSERT_TRUE(control->IsHolding());
    window.reset();
    // The control drops its piece and starts again with no window to
    // paint, capture or time.
    control->setProperty("lStartUp", 1);
    EXPECT_TRUE(control->IsLoaded());
    EXPECT_FALSE(control->IsHolding());
    control->setProperty("lRefreshWindow", 1);
    QTest::qWait(20);
    Release({ 10, 10 }); // the test's mouse lets go too
}

// ---------------------------------------------------------------------------
// Selecting on the window: Ctrl+click and Shift+drag with real modifiers,
// the keys, and the outline the window shows round a selected piece.

class SelectingOnTheWindow : public TableWindow {
protected:
    void SetUp() override
    {
        StartWith(80, 60, { std::begin(kCells), std::end(kCells) });
        Place(kCells[0], { 40, 40 }, 0);
        Place(kCells[1], { 200, 40 }, 0);
        Place(kCells[2], { 40, 150 }, 0);
        Place(kCells[3], { 210, 150 }, 0); // (200, 150) would be its home: not loose
        window->setFocus();
    }
    Point CentreOfCell(int i) { return ViewOf(CentreOf(PieceWith(kCells[i])->rcTable)); }
    bool Selected(int i) { return control->IsSelected(*PieceWith(kCells[i])); }
};

TEST_F(SelectingOnTheWindow, ModifiersAndKeysSelect)
{
    const Point a = CentreOfCell(0);
    QTest::mouseClick(Native(), Qt::LeftButton, Qt::ControlModifier, Q(a));
    EXPECT_TRUE(Selected(0));
    EXPECT_EQ(PieceWith(kCells[0])->ptAnchor, (Point { 40, 40 })); // not moved

    // Shift+drag round the two lower pieces adds them.
    QTest::mousePress(Native(), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 130));
    QTest::mouseMove(Native(), QPoint(150, 170));
    QTest::mouseMove(Native(), QPoint(290, 210));
    QTest::mouseRelease(Native(), Qt::LeftButton, Qt::ShiftModifier, QPoint(290, 210));
    EXPECT_TRUE(Selected(2));
    EXPECT_TRUE(Selected(3));
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 0 })); // no pan

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(control->SelectedRecords().empty());
    QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(control->SelectedRecords().size(), 4u);
}

TEST_F(SelectingOnTheWindow, TheOutlineShowsAlongASelectedPieceOnly)
{
    control->SetSelected(*PieceWith(kCells[0]), true);
    QCoreApplication::processEvents();
    const QImage shown = window->grab(QRect(QPoint(0, 0), View())).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage scene = ExpectedView(*control, View());
    const Rect box = PieceWith(kCells[0])->rcTable;
    int onEdge = 0;
    for (int x = box.left; x < box.right; ++x)
        onEdge += (shown.pixel(x, box.top) & 0xFFFFFF) != (scene.pixel(x, box.top) & 0xFFFFFF) ? 1 : 0;
    EXPECT_GT(onEdge, box.Width() * 3 / 4);
    // Everywhere off the outline the window shows the scene.
    int elsewhere = 0;
    for (int y = 0; y < View().height(); ++y)
        for (int x = 0; x < View().width(); ++x) {
            const bool ring = x >= box.left && x < box.right && y >= box.top && y < box.bottom
                && (x < box.left + 2 || x >= box.right - 2 || y < box.top + 2 || y >= box.bottom - 2);
            if (!ring)
                elsewhere += (shown.pixel(x, y) & 0xFFFFFF) != (scene.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_EQ(elsewhere, 0);

    QTest::keyClick(window.get(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    const QImage cleared = window->grab(QRect(QPoint(0, 0), View())).toImage();
    EXPECT_EQ(DifferentPixels(cleared, scene), 0);
}

TEST_F(SelectingOnTheWindow, DraggingASelectedPieceCarriesTheSelection)
{
    QTest::mouseClick(Native(), Qt::LeftButton, Qt::ControlModifier, Q(CentreOfCell(0)));
    QTest::mouseClick(Native(), Qt::LeftButton, Qt::ControlModifier, Q(CentreOfCell(3)));
    Drag(CentreOfCell(0), { CentreOfCell(0).x + 30, CentreOfCell(0).y + 20 });
    EXPECT_EQ(PieceWith(kCells[0])->ptAnchor, (Point { 70, 60 }));
    EXPECT_EQ(PieceWith(kCells[3])->ptAnchor, (Point { 240, 170 }));
    EXPECT_EQ(PieceWith(kCells[1])->ptAnchor, (Point { 200, 40 }));
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ExpectWindowShowsTheScene("after the drag");
}

} // namespace
} // namespace qm::test
