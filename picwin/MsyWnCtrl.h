// CMsyWnCtrl, the picture window MsyWn: a bare window that its host paints.
// It draws nothing itself: every paint of its window fires Paint, and the
// host draws a picture into the window through its handle, hWnd. Besides
// that it reports mouse buttons and movement, and the stock key events.
//
// The control object holds the logic; its window (MsyWnWindow) turns Qt
// events into the message handlers below.
#pragma once
#include "platform/Geometry.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace qm::picwin {

// Stock event and property identifiers of the control framework.
inline constexpr int kDispIdHwnd = -515;
inline constexpr int kDispIdDblClick = -601;
inline constexpr int kDispIdKeyDown = -602;
inline constexpr int kDispIdKeyPress = -603;
inline constexpr int kDispIdKeyUp = -604;
inline constexpr int kDispIdMouseDown = -605;
inline constexpr int kDispIdMouseMove = -606;
inline constexpr int kDispIdMouseUp = -607;
inline constexpr int kDispIdError = -608;

// Button argument of the mouse events.
enum MouseButton : int16_t { kButtonNone = 0, kButtonLeft = 1, kButtonRight = 2, kButtonMiddle = 4 };

class CMsyWnCtrl : public QObject {
    Q_OBJECT
    // Members of the framework's stock set keep their standard identifiers;
    // the type library reads them from here.
    Q_CLASSINFO("DispId:hWnd", "-515")
    Q_CLASSINFO("DispId:MouseDown", "-605")
    Q_CLASSINFO("DispId:MouseMove", "-606")
    Q_CLASSINFO("DispId:MouseUp", "-607")
    Q_CLASSINFO("DispId:DblClick", "-601")
    Q_CLASSINFO("DispId:Error", "-608")
    Q_CLASSINFO("DispId:KeyDown", "-602")
    Q_CLASSINFO("DispId:KeyPress", "-603")
    Q_CLASSINFO("DispId:KeyUp", "-604")
    // The dispatch interface: the stock window handle, read only.
    Q_PROPERTY(int hWnd READ hWnd)

public:
    explicit CMsyWnCtrl(QObject* parent = nullptr);

    int hWnd() const { return m_window; }
    // The window tells the control its handle (0 when it goes away).
    void SetWindowHandle(int32_t handle) { m_window = handle; }

    // --- Window messages; flags are the message's MouseKeyFlags ---
    void OnDraw();
    // Erasing is answered as done without erasing: the window keeps what
    // the host last painted.
    bool OnEraseBackground() const { return true; }
    void OnLButtonDown(uint32_t flags, Point p);
    void OnLButtonUp(uint32_t flags, Point p);
    void OnRButtonDown(uint32_t flags, Point p);
    void OnRButtonUp(uint32_t flags, Point p);
    void OnMouseMove(uint32_t flags, Point p);
    void OnLButtonDblClk(uint32_t flags, Point p);
    void OnRButtonDblClk(uint32_t flags, Point p);
    // The framework's stock key events: a virtual-key code with the shift
    // state (ShiftState flags), and a typed character.
    void OnKeyDown(int16_t keyCode, int16_t shift);
    void OnKeyUp(int16_t keyCode, int16_t shift);
    void OnChar(int16_t keyAscii);

    // Shift argument of a mouse event: Shift 1, Ctrl 2; Alt is not reported.
    static int16_t ShiftOf(uint32_t flags);
    // Button argument of MouseMove: one button, left before middle before right.
    static int16_t MoveButtonOf(uint32_t flags);

signals:
    // The event interface, in order.
    void Paint();
    void MouseDown(short Button, short Shift, int X, int Y);
    void MouseMove(short Button, short Shift, int X, int Y);
    void MouseUp(short Button, short Shift, int X, int Y);
    void DblClick();
    // Raised only by the framework; the control never raises it itself.
    void Error(short Number, QString& Description, int Scode, QString Source, QString HelpFile, int HelpContext,
               bool& CancelDisplay);
    void KeyDown(short& KeyCode, short Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short Shift);

private:
    int32_t m_window = 0;
};

} // namespace qm::picwin
