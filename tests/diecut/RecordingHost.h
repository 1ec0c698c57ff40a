// Test doubles for the die cutter: a host that records what the cutter asked
// of it, and random generators that replay a script.
#pragma once
#include "diecut/DieCut.h"
#include "diecut/DieCutHost.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm::test {

class RecordingHost : public DieCutHost {
public:
    void CutAnotherPiece(double progress) override { progressEvents.push_back(progress); }
    void DispatchPendingMessages() override { ++dispatches; }
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        messages.push_back(request);
        return MessageAnswer::Ok;
    }

    std::vector<double> progressEvents;
    int dispatches = 0;
    std::vector<MessageRequest> messages;
};

// Replays the given draws in order and then keeps drawing 0; `drawn` counts
// every draw, so a test can tell how many the cutter took.
struct ScriptedRandom {
    std::vector<int32_t> draws;
    std::shared_ptr<size_t> drawn = std::make_shared<size_t>(0);

    DieRandom Generator() const
    {
        return [draws = draws, drawn = drawn]() {
            const size_t i = (*drawn)++;
            return i < draws.size() ? draws[i] : 0;
        };
    }
};

// The records of a pile from the top down.
inline std::vector<const CPiece*> PileOf(const CDieCut& cut)
{
    std::vector<const CPiece*> pile;
    for (const CPiece& p : cut)
        pile.push_back(&p);
    return pile;
}

} // namespace qm::test
