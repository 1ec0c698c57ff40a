// The null window of the tests: records every service a control asks of its
// window, in order, and lets a test run code where a real window would run
// the host's code (while waiting messages are dispatched, when a repaint
// happens, when a message box is answered).
#pragma once
#include "platform/ControlSite.h"
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm::test {

struct SoundPlayed {
    int32_t id = 0;
    uint32_t flags = 0;
    friend bool operator==(const SoundPlayed&, const SoundPlayed&) = default;
};

class FakeSite : public ControlSite {
public:
    // What the site was asked, in order, as short lines ("refresh 0,0,10,10",
    // "timer set 29908 500", "message Busy in lStartUp|Puzzle Error ...").
    std::vector<std::string> log;

    std::vector<std::optional<Rect>> refreshes; // nullopt = the whole window
    std::vector<MessageRequest> messages;
    std::vector<SoundPlayed> sounds;
    std::map<uint32_t, uint32_t> timers; // running timers: id -> interval
    std::vector<CursorRole> cursors;
    std::vector<std::pair<int32_t, int32_t>> sizeRequests;
    std::vector<const Palette*> palettesRealized;
    int captures = 0;   // SetCapture minus ReleaseCapture
    int dispatches = 0; // calls of DispatchPendingMessages
    int modified = 0;

    bool hasWindow = true;
    Rect visible { 0, 0, 1024, 768 };

    // Run by DispatchPendingMessages, as a host's event handlers would run.
    std::function<void()> onDispatch;
    // Run by Refresh after it was recorded: a test paints here.
    std::function<void(const Rect*)> onRefresh;
    // Answers message boxes; without it every box answers Ok.
    std::function<MessageAnswer(const MessageRequest&)> answer;

    void Clear();

    bool HasWindow() const override { return hasWindow; }
    void Refresh(const Rect* rect) override;
    Rect VisibleRect() const override { return visible; }
    void SetCapture() override;
    void ReleaseCapture() override;
    void SetCursor(CursorRole role) override;
    void SetTimer(uint32_t id, uint32_t milliseconds) override;
    void KillTimer(uint32_t id) override;
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    void PlayWaveResource(int32_t id, uint32_t flags) override;
    void DispatchPendingMessages() override;
    void RequestSize(int32_t width, int32_t height) override;
    void RealizePalette(const Palette* palette) override;
    void SetModified() override;
};

std::string ToString(const Rect& rect);

} // namespace qm::test
