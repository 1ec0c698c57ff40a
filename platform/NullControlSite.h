// A window that shows nothing: every service a control asks of it does
// nothing and every message box answers Ok. Benchmarks and fuzzers run a
// control on it, and a control without a window falls back to one; a
// subclass overrides the few services it needs (painting into memory,
// showing boxes).
#pragma once
#include "platform/ControlSite.h"

namespace qm {

class NullControlSite : public ControlSite {
public:
    NullControlSite() = default;
    NullControlSite(bool hasWindow, Rect visible) : m_hasWindow(hasWindow), m_visible(visible) {}

    bool HasWindow() const override { return m_hasWindow; }
    void Refresh(const Rect*) override {}
    Rect VisibleRect() const override { return m_visible; }
    void SetCapture() override {}
    void ReleaseCapture() override {}
    void SetCursor(CursorRole) override {}
    void SetTimer(uint32_t, uint32_t) override {}
    void KillTimer(uint32_t) override {}
    MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
    void PlayWaveResource(int32_t, uint32_t) override {}
    void DispatchPendingMessages() override {}
    void RequestSize(int32_t, int32_t) override {}
    void RealizePalette(const Palette*) override {}
    void SetModified() override {}

private:
    bool m_hasWindow = true;
    Rect m_visible {};
};

} // namespace qm
