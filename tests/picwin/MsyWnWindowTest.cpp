// The picture window under Qt: real mouse input on the window reaches the
// host as the control's events, and the host paints the window through its
// handle when Paint fires.
#include "picwin/window/MsyWnWindow.h"
#include "QtTestApp.h"
#include "picwin/MsyWnCtrl.h"
#include "platform/HandleTable.h"
#include "platform/WindowSurface.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::picwin {
namespace {

// Shows a real picture window and sends it input through QTest, then checks what the control
// reports to its host. The fixture joins a control to its window and logs presses, releases and
// double clicks as text lines in order; moves and keys are watched by the tests that need them.
// This struct is a base class so that its call to TestApp comes before the fixture's members are
// built, as a Qt widget needs an application object first. The last test goes the other way, from
// a Paint event back to the window's surface.
struct WithApp {
    WithApp() { test::TestApp(); }
};

// A host that logs the control's events in order, as short lines.
struct PictureWindowFixture : ::testing::Test, WithApp {
    // Connects before showing the window, so no press or release can be missed. A left press at
    // 30,40 without modifiers is logged as "down 1 0 30,40".
    PictureWindowFixture()
    {
        // Returns a slot that carries its own label, so that one body serves both signals. Only
        // the pointer is kept, which is enough for string literals.
        auto log = [this](const char* name) {
            return [this, name](short button, short shift, int x, int y) {
                events.push_back(std::string(name) + " " + std::to_string(button) + " " + std::to_string(shift) + " "
                                 + std::to_string(x) + "," + std::to_string(y));
            };
        };
        QObject::connect(&control, &CMsyWnCtrl::MouseDown, log("down"));
        QObject::connect(&control, &CMsyWnCtrl::MouseUp, log("up"));
        QObject::connect(&control, &CMsyWnCtrl::DblClick, [this] { events.push_back("dblclick"); });
        window.resize(120, 80);
        window.show();
        // A plain expectation, since fatal googletest assertions cannot be used in a constructor.
        // Waiting matters because the tests send input to the native window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Null until the native window has been created, which show() in the constructor brings about.
    QWindow* Native() { return window.windowHandle(); }

    // Must stay above the window, which is built with a reference to it. Members are destroyed in
    // reverse, so the control also outlives the window.
    CMsyWnCtrl control;
    MsyWnWindow window { control };
    std::vector<std::string> events;
};

TEST_F(PictureWindowFixture, ControlKnowsItsWindowHandle)
{
    EXPECT_EQ(control.hWnd(), window.Handle());
    // The number alone is not enough: hosts turn it back into an object through the handle table,
    // so it must be registered there as a window.
    EXPECT_NE(handles::Lookup(handles::HandleKind::Window, control.hWnd()), nullptr);
}

TEST_F(PictureWindowFixture, LeftDoubleClickArrivesAsDownUpDblClickUp)
{
    // QTest sends press, release, press, release. The second press arrives as the double click in
    // place of another "down", while its release still gives "up".
    QTest::mouseDClick(Native(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    EXPECT_EQ(events, (std::vector<std::string> { "down 1 0 30,40", "up 1 0 30,40", "dblclick", "up 1 0 30,40" }));
}

TEST_F(PictureWindowFixture, RightDoubleClickFiresDblClickToo)
{
    QTest::mouseDClick(Native(), Qt::RightButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_EQ(events, (std::vector<std::string> { "down 2 0 5,6", "up 2 0 5,6", "dblclick", "up 2 0 5,6" }));
}

TEST_F(PictureWindowFixture, CtrlShiftLeftClickReportsShift3)
{
    QTest::mouseClick(Native(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(10, 11));
    EXPECT_EQ(events, (std::vector<std::string> { "down 1 3 10,11", "up 1 3 10,11" }));
}

TEST_F(PictureWindowFixture, MiddleButtonFiresNothingButMovesReportIt)
{
    QSignalSpy moves(&control, &CMsyWnCtrl::MouseMove);
    QTest::mousePress(Native(), Qt::MiddleButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(Native(), QPoint(20, 15));
    QTest::mouseRelease(Native(), Qt::MiddleButton, Qt::NoModifier, QPoint(20, 15));
    // The log holds only button events, so this shows that neither the press nor the release of
    // the middle button was reported.
    EXPECT_TRUE(events.empty());
    // The platform may deliver more than one move, so only the last is checked. Its arguments are
    // button, shift, x and y, hence the indexes 0, 2 and 3.
    ASSERT_GE(moves.count(), 1);
    EXPECT_EQ(moves.last()[0].toInt(), kButtonMiddle);
    EXPECT_EQ(moves.last()[2].toInt(), 20);
    EXPECT_EQ(moves.last()[3].toInt(), 15);
}

TEST_F(PictureWindowFixture, MovingWithLeftAndRightHeldReportsLeft)
{
    QSignalSpy moves(&control, &CMsyWnCtrl::MouseMove);
    QTest::mousePress(Native(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mousePress(Native(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(Native(), QPoint(12, 13));
    ASSERT_GE(moves.count(), 1);
    EXPECT_EQ(moves.last()[0].toInt(), kButtonLeft);
    // Both buttons are let go again because Qt keeps the pressed buttons for the whole
    // application, and a held one would carry over into later tests.
    QTest::mouseRelease(Native(), Qt::RightButton, Qt::NoModifier, QPoint(12, 13));
    QTest::mouseRelease(Native(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 13));
}

TEST_F(PictureWindowFixture, KeysReachTheStockKeyEvents)
{
    std::vector<std::pair<short, short>> downs;
    std::vector<short> presses;
    QObject::connect(&control, &CMsyWnCtrl::KeyDown,
                     [&](short& code, short shift) { downs.emplace_back(code, shift); });
    QObject::connect(&control, &CMsyWnCtrl::KeyPress, [&](short& ascii) { presses.push_back(ascii); });
    window.setFocus();
    // QTest presses Shift as a key of its own before the letter, so this one click gives two
    // KeyDown events.
    QTest::keyClick(&window, 'B', Qt::ShiftModifier);
    QTest::keyClick(&window, Qt::Key_Left);
    // The Shift key itself goes down first, as on the design's platform.
    EXPECT_EQ(downs, (std::vector<std::pair<short, short>> { { 0x10, 1 }, { 0x42, 1 }, { 0x25, 0 } }));
    // Shift and the left arrow produce no character, so of the three keys only the letter reaches
    // KeyPress.
    EXPECT_EQ(presses, std::vector<short> { 'B' });
}

// The host's Paint handler draws through the handle, as the picture
// selection window draws an album picture: the window shows the picture,
// and the drawing schedules no further paint.
TEST_F(PictureWindowFixture, PaintLetsTheHostDrawThroughTheHandle)
{
    // A DIB row is padded to a multiple of four bytes; four 16-bit pixels make 8 bytes, so this
    // buffer needs no padding.
    std::vector<uint16_t> pixels(4 * 2, 0x03E0); // green 5-5-5
    int paints = 0;
    QObject::connect(&control, &CMsyWnCtrl::Paint, [&] {
        ++paints;
        auto* surface = handles::LookupAs<WindowSurface>(handles::HandleKind::Window, control.hWnd());
        // Leaves only the handler when it fails; the test itself goes on.
        ASSERT_NE(surface, nullptr);
        DibTransfer t;
        t.bits = pixels.data();
        t.width = 4;
        t.height = 2;
        t.destination = { 0, 0, 4, 2 };
        surface->GetDC()->DrawDib(t);
    });
    // repaint() paints before it returns, so the count is exact. The paint from the fixture's
    // show() came before the connection and is not counted.
    window.repaint();
    EXPECT_EQ(paints, 1);
    // Runs the event loop for a while, so that a repaint queued by the drawing would arrive and
    // raise the count.
    QTest::qWait(50);
    EXPECT_EQ(paints, 1);
    const QImage shown = window.grab().toImage();
    // The far corner of the 4 by 2 picture: it is green only if both rows were drawn at full
    // width.
    EXPECT_EQ(shown.pixel(3, 1), 0xFF04FC04);
    // Covering and uncovering the window fires Paint again.
    window.hide();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(20);
    // At least two, because grab() above may paint as well and the platform decides how often a
    // shown window is painted.
    EXPECT_GE(paints, 2);
}

} // namespace
} // namespace qm::picwin
