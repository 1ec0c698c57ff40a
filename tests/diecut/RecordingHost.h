// A die-cutter host that records what the cutter asked of it.
#pragma once
#include "diecut/DieCutHost.h"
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

} // namespace qm::test
