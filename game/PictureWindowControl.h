// The picture window control (MsyWn) as the game uses it: the handle of its
// window, which the album control draws into, and its paint and click
// events. Every name the game uses of this control is in the table below;
// the game's tests check the table against the module's type library.
#pragma once
#include "game/session/ControlRef.h"

#include <array>

namespace qm::game {

class MsyWnControl {
public:
    using Kind = ControlMember::Kind;
    static constexpr ControlMember hWnd { "hWnd", Kind::Property, "long" };
    static constexpr ControlMember Paint { "Paint", Kind::Event, "void()" };
    static constexpr ControlMember MouseDown { "MouseDown", Kind::Event, "void(short,short,long,long)" };

    static constexpr std::array Members { hWnd, Paint, MouseDown };

    MsyWnControl() = default;
    explicit MsyWnControl(QObject* control) : m_control(control) {}

    int32_t Handle() const { return m_control.Long(hWnd); }
    // The events, connected to slots of receiver by their signatures.
    void OnPaint(const QObject* receiver, const char* slot) const { m_control.OnEvent(Paint, receiver, slot); }
    void OnMouseDown(const QObject* receiver, const char* slot) const { m_control.OnEvent(MouseDown, receiver, slot); }

private:
    ControlRef m_control;
};

} // namespace qm::game
