// Long work that must not freeze the windows: it runs on a thread of its
// own while this (the windows') thread keeps painting and running its
// timers; the player's keys and clicks wait until it is over. The work must
// touch no window and no control: pictures, files and numbers only.
#pragma once
#include <functional>

namespace qm::game {

// Runs work to its end on another thread; an exception it throws is thrown
// here again.
void RunWhilePainting(const std::function<void()>& work);

} // namespace qm::game
