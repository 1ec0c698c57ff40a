// The picture window: mouse messages become MouseDown, MouseMove, MouseUp
// and DblClick with the Button and Shift values of the design; every paint
// fires Paint.
#include "picwin/MsyWnCtrl.h"
#include "platform/MouseKeys.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qm::picwin {
namespace {

// Calls the picture window control's message handlers directly, with no real window, and watches
// its Qt signals. Each mouse case names a message and its flags; Send picks the handler, and spies
// connected beforehand count what was fired and keep the arguments. Further tests cover painting,
// key events and the window handle in the same way. Signals arrive while the handler is still
// running, so results can be checked as soon as the call returns.
enum class Message { LDown, LUp, RDown, RUp, Move, LDouble, RDouble };

// One message and what must come of it. Button names a single button (1 left, 2 right, 4 middle),
// while shift is a sum (1 for Shift, 2 for Control).
struct MouseCase {
    const char* name;
    Message message;
    uint32_t flags;
    const char* event; // the signal expected, or "" for none
    // Not compared for DblClick, which carries no arguments; the zeros in those cases are fillers.
    int button;
    int shift;
};

// Returning the call's result from a void function compiles only while the handlers themselves
// return void.
void Send(CMsyWnCtrl& c, Message m, uint32_t flags, Point p)
{
    switch (m) {
    case Message::LDown:
        return c.OnLButtonDown(flags, p);
    case Message::LUp:
        return c.OnLButtonUp(flags, p);
    case Message::RDown:
        return c.OnRButtonDown(flags, p);
    case Message::RUp:
        return c.OnRButtonUp(flags, p);
    case Message::Move:
        return c.OnMouseMove(flags, p);
    case Message::LDouble:
        return c.OnLButtonDblClk(flags, p);
    case Message::RDouble:
        return c.OnRButtonDblClk(flags, p);
    }
}

class MouseEvents : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseEvents, MessageFiresItsEventWithButtonAndShift)
{
    const MouseCase& c = GetParam();
    CMsyWnCtrl control;
    // The spies must exist before Send, since a signal fired earlier is not recorded.
    QSignalSpy down(&control, &CMsyWnCtrl::MouseDown);
    QSignalSpy move(&control, &CMsyWnCtrl::MouseMove);
    QSignalSpy up(&control, &CMsyWnCtrl::MouseUp);
    QSignalSpy dbl(&control, &CMsyWnCtrl::DblClick);
    // Two different coordinates, so that x and y passed in the wrong order would show.
    Send(control, c.message, c.flags, { 17, 23 });

    const std::string event = c.event;
    // All four signals are counted in every case, so an extra event fails as well as a missing
    // one: a double click must fire DblClick once and MouseDown not at all.
    EXPECT_EQ(down.count(), event == "MouseDown" ? 1 : 0);
    EXPECT_EQ(move.count(), event == "MouseMove" ? 1 : 0);
    EXPECT_EQ(up.count(), event == "MouseUp" ? 1 : 0);
    EXPECT_EQ(dbl.count(), event == "DblClick" ? 1 : 0);
    for (QSignalSpy* spy : { &down, &move, &up }) {
        if (spy->count() == 1) {
            const QList<QVariant> args = spy->at(0);
            EXPECT_EQ(args[0].toInt(), c.button);
            EXPECT_EQ(args[1].toInt(), c.shift);
            EXPECT_EQ(args[2].toInt(), 17);
            EXPECT_EQ(args[3].toInt(), 23);
        }
    }
}

// For presses and releases the message decides the button: LeftUp has only the Shift flag set and
// still reports 1. For moves the flags decide, and with several buttons held left goes before
// middle and middle before right, so middle with right gives 4. Control with Shift gives 2 + 1 =
// 3.
INSTANTIATE_TEST_SUITE_P(
    Design, MouseEvents,
    ::testing::Values(MouseCase { "LeftDown", Message::LDown, kMouseLeft, "MouseDown", 1, 0 },
                      MouseCase { "CtrlShiftLeftDown", Message::LDown, kMouseLeft | kMouseShift | kMouseControl,
                                  "MouseDown", 1, 3 },
                      MouseCase { "RightDownWithCtrl", Message::RDown, kMouseRight | kMouseControl, "MouseDown", 2, 2 },
                      MouseCase { "LeftUp", Message::LUp, kMouseShift, "MouseUp", 1, 1 },
                      MouseCase { "RightUp", Message::RUp, 0, "MouseUp", 2, 0 },
                      MouseCase { "MoveNoButton", Message::Move, 0, "MouseMove", 0, 0 },
                      MouseCase { "MoveLeftAndRight", Message::Move, kMouseLeft | kMouseRight, "MouseMove", 1, 0 },
                      MouseCase { "MoveLeftAndMiddle", Message::Move, kMouseLeft | kMouseMiddle, "MouseMove", 1, 0 },
                      MouseCase { "MoveMiddleOnly", Message::Move, kMouseMiddle, "MouseMove", 4, 0 },
                      MouseCase { "MoveMiddleAndRight", Message::Move, kMouseMiddle | kMouseRight, "MouseMove", 4, 0 },
                      MouseCase { "MoveRightOnly", Message::Move, kMouseRight | kMouseShift, "MouseMove", 2, 1 },
                      MouseCase { "LeftDoubleClick", Message::LDouble, kMouseLeft, "DblClick", 0, 0 },
                      MouseCase { "RightDoubleClick", Message::RDouble, kMouseRight, "DblClick", 0, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MsyWnCtrl, DrawFiresPaintAndEraseIsDoneWithoutErasing)
{
    CMsyWnCtrl control;
    QSignalSpy paint(&control, &CMsyWnCtrl::Paint);
    control.OnDraw();
    control.OnDraw();
    // Each draw fires its own Paint; two in a row are not merged into one.
    EXPECT_EQ(paint.count(), 2);
    EXPECT_TRUE(control.OnEraseBackground());
}

// The key events pass their code by reference, as the stock events do; a
// handler sees the code and the shift state.
TEST(MsyWnCtrl, KeyEventsCarryCodeAndShift)
{
    CMsyWnCtrl control;
    std::vector<std::pair<short, short>> downs, ups;
    std::vector<short> presses;
    // The handler must take the code as short& to match the signal. It runs inside OnKeyDown, so
    // capturing the local lists by reference is enough.
    QObject::connect(&control, &CMsyWnCtrl::KeyDown,
                     [&](short& code, short shift) { downs.emplace_back(code, shift); });
    QObject::connect(&control, &CMsyWnCtrl::KeyUp, [&](short& code, short shift) { ups.emplace_back(code, shift); });
    QObject::connect(&control, &CMsyWnCtrl::KeyPress, [&](short& ascii) { presses.push_back(ascii); });
    // The shift state passes through as given: Shift 1 and Alt 4 arrive as 5. KeyDown fires no
    // KeyPress by itself; that comes from OnChar, which is why the lists hold one entry each.
    control.OnKeyDown(0x41, kShiftShift | kShiftAlt);
    control.OnChar('A');
    control.OnKeyUp(0x41, 0);
    EXPECT_EQ(downs, (std::vector<std::pair<short, short>> { { 0x41, 5 } }));
    EXPECT_EQ(presses, std::vector<short> { 'A' });
    EXPECT_EQ(ups, (std::vector<std::pair<short, short>> { { 0x41, 0 } }));
}

TEST(MsyWnCtrl, HandleIsTheWindowsOrZero)
{
    CMsyWnCtrl control;
    // Zero stands for no window yet. The method and the Qt property are both read, because a host
    // gets at the value through the property.
    EXPECT_EQ(control.hWnd(), 0);
    EXPECT_EQ(control.property("hWnd").toInt(), 0);
    control.SetWindowHandle(0x10042);
    EXPECT_EQ(control.property("hWnd").toInt(), 0x10042);
    // Read only: the host cannot set it.
    EXPECT_FALSE(control.setProperty("hWnd", 5));
    // The refused write must also leave the stored handle as it was.
    EXPECT_EQ(control.hWnd(), 0x10042);
}

} // namespace
} // namespace qm::picwin
