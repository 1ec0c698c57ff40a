// The busy state of the setters that run an operation (lStartUp,
// lShutDown, sSaveFileName, sRestoreFileName).
#pragma once
#include "puzzle/PuzzleControl.h"

namespace qm::puzzle {

// Clears the busy state and the command's own flag (lStartUp, lShutDown) on
// every way out of a setter, an exception included; Leave() is the normal
// end, which also fires the pending idle call-back.
class CQvrPuzleCtrl::BusyScope {
public:
    BusyScope(CQvrPuzleCtrl& control, int* commandFlag) : control(control), flag(commandFlag) {}
    ~BusyScope() { Clear(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    void Leave()
    {
        Clear();
        control.FirePendingIdle();
    }

private:
    void Clear()
    {
        if (flag)
            *flag = 0;
        control.szBusy = nullptr;
    }
    CQvrPuzleCtrl& control;
    int* flag;
};

} // namespace qm::puzzle
