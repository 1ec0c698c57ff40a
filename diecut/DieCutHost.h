// What the die cutter needs from the object that owns it: the puzzle control
// in the game, a recorder in the tests, a null host in the benchmarks.
#pragma once
#include "platform/MessageBox.h"
#include <cstdint>
#include <functional>

namespace qm {

class DieCutHost {
public:
    // The control's CutAnotherPiece event: progress of a cut or of a restore,
    // as the percentage of die pixels done so far.
    virtual void CutAnotherPiece(double progress) = 0;

    // Runs every window message waiting in the thread's queue, so the window
    // stays responsive during a long cut. May re-enter the host.
    virtual void DispatchPendingMessages() = 0;

    // A modal message box without owner window; returns the button pressed.
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

protected:
    ~DieCutHost() = default;
};

// A host that fires nothing, dispatches nothing and passes message boxes to
// the process's handler (platform/MessageBox.h).
class NullDieCutHost final : public DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    MessageAnswer ShowMessage(const MessageRequest& request) override { return ShowMessageBox(request); }
};

// The cutter's random numbers: each call draws one value from 0 to 32767, like
// the C library's rand. The game seeds from the time; tests pass a fixed seed.
using DieRandom = std::function<int32_t()>;

// A generator with a fixed seed: the same seed gives the same sequence.
DieRandom MakeSeededDieRandom(uint32_t seed);

// A generator seeded with the current time in seconds.
DieRandom MakeTimeSeededDieRandom();

} // namespace qm
