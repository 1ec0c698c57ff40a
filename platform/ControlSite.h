// The window services a control object calls: what an in-place window gives
// the automation object that draws into it. The Qt window implements it; the
// tests' FakeSite records every call. Plain C++, no Qt.
#pragma once
#include "platform/Geometry.h"
#include "platform/MessageBox.h"
#include <cstdint>

namespace qm {

struct Palette;

// The cursors a control shows, by what they mean rather than by image.
enum class CursorRole {
    Idle,        // system arrow
    CanScroll,   // four-way arrow over a table larger than the view
    Scrolling,   // four-way arrow while the table is dragged
    WillMove,    // open hand over the middle of a piece
    WillTurn,    // pointing hand over a piece away from its middle
    Moving,      // closed fist: piece in hand, move mode
    Turning,     // pinching hand: piece in hand, turn mode
    PuttingDown, // hourglass while a piece is let go or turned over
    Working,     // arrow with hourglass while the control moves a piece itself
};

// Flags of a wave sound, with the values the Win32 wave API gives them.
enum SoundFlags : uint32_t {
    kSoundSync = 0x0000,
    kSoundAsync = 0x0001,     // return at once, play in the background
    kSoundNoDefault = 0x0002, // a missing sound plays nothing (always so here)
    kSoundNoStop = 0x0010,    // do not cut off a sound that is playing
    kSoundNoWait = 0x2000,    // do not wait for a busy device (never busy here: it is cut off)
    kSoundResource = 0x40004, // the name is a wave resource of the control module
};

class ControlSite {
public:
    virtual ~ControlSite() = default;

    // False while the control has no window; Refresh then does nothing.
    virtual bool HasWindow() const = 0;

    // Repaints that part of the window (view coordinates) or, for null, all of
    // it, and returns only when the paint has happened.
    virtual void Refresh(const Rect* rect) = 0;

    // The part of the control's rectangle in its container that the parent's
    // client area shows, in the container's coordinates.
    virtual Rect VisibleRect() const = 0;

    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual void SetCursor(CursorRole role) = 0;

    // Window timers by id; setting a running timer restarts it.
    virtual void SetTimer(uint32_t id, uint32_t milliseconds) = 0;
    virtual void KillTimer(uint32_t id) = 0;

    // A modal message box without owner window; returns the user's answer.
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

    // Plays wave resource id of the control module with kSound* flags.
    virtual void PlayWaveResource(int32_t id, uint32_t flags) = 0;

    // Removes, translates and dispatches every message waiting in the
    // thread's queue, then returns.
    virtual void DispatchPendingMessages() = 0;

    // Asks the container to give the control this size.
    virtual void RequestSize(int32_t width, int32_t height) = 0;

    // Selects the palette into the window's device context and realises it
    // (a no-op on true-colour screens); null selects the system's default.
    virtual void RealizePalette(const Palette* palette) = 0;

    // The control's persistent state changed (the container may save it).
    virtual void SetModified() = 0;
};

} // namespace qm
