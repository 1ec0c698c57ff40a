/*
 * Each request is stored in a typed list, map or counter for exact checks, and most also add a
 * line to the shared log, which keeps the order across different kinds. Dispatches, realized
 * palettes and modified marks are counted or listed but leave no log line.
 */
#include "FakeSite.h"

namespace qm::test {

std::string ToString(const Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + ","
        + std::to_string(r.bottom);
}

// Running timers, the capture balance, the hooks and the window settings survive, since they are
// state rather than history.
void FakeSite::Clear()
{
    log.clear();
    refreshes.clear();
    messages.clear();
    sounds.clear();
    cursors.clear();
    sizeRequests.clear();
    palettesRealized.clear();
    dispatches = 0;
    modified = 0;
}

void FakeSite::Refresh(const Rect* rect)
{
    // The rectangle is copied, so the record stays valid after the caller's own is gone.
    refreshes.push_back(rect ? std::optional<Rect>(*rect) : std::nullopt);
    log.push_back(rect ? "refresh " + ToString(*rect) : "refresh all");
    if (onRefresh)
        onRefresh(rect);
}

void FakeSite::SetCapture()
{
    ++captures;
    log.push_back("capture");
}

void FakeSite::ReleaseCapture()
{
    --captures;
    log.push_back("release capture");
}

void FakeSite::SetCursor(CursorRole role)
{
    cursors.push_back(role);
    log.push_back("cursor " + std::to_string(static_cast<int>(role)));
}

void FakeSite::SetTimer(uint32_t id, uint32_t milliseconds)
{
    // Setting a running id again replaces its interval: six calls for one id leave one entry here
    // but six log lines. Nothing fires by itself.
    timers[id] = milliseconds;
    log.push_back("timer set " + std::to_string(id) + " " + std::to_string(milliseconds));
}

void FakeSite::KillTimer(uint32_t id)
{
    timers.erase(id);
    log.push_back("timer kill " + std::to_string(id));
}

MessageAnswer FakeSite::ShowMessage(const MessageRequest& request)
{
    messages.push_back(request);
    log.push_back("message " + request.text + "|" + request.caption);
    return answer ? answer(request) : MessageAnswer::Ok;
}

void FakeSite::PlayWaveResource(int32_t id, uint32_t flags)
{
    sounds.push_back({ id, flags });
    log.push_back("sound " + std::to_string(id));
}

void FakeSite::DispatchPendingMessages()
{
    ++dispatches;
    if (onDispatch)
        onDispatch();
}

void FakeSite::RequestSize(int32_t width, int32_t height)
{
    sizeRequests.emplace_back(width, height);
    log.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
}

void FakeSite::RealizePalette(const Palette* palette) { palettesRealized.push_back(palette); }

void FakeSite::SetModified() { ++modified; }

} // namespace qm::test
