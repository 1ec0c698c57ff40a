// Restores the fuzz bytes as a save file into a fresh puzzle control on a
// small real puzzle. Every input must end with one of the restore results
// and leave the control usable: idle, and, when a puzzle came of it, one
// that saves, restores again to the same pieces, and plays.
#include "RestorePuzzle.h"

#include "diecut/DieCut.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>

namespace {

using namespace qm;

std::string TempPath(const char* what)
{
    return "/tmp/quiltmark-restore-fuzz-" + std::to_string(getpid()) + "-" + what;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "restore_fuzzer: %s\n", what);
        std::abort();
    }
}

using Record = std::tuple<int, int, int, int, int, int, int, int, int>;

std::multiset<Record> Records(const CDieCut& pile)
{
    std::multiset<Record> all;
    for (const CPiece& p : pile)
        all.emplace(p.rcDie.left, p.rcDie.top, p.rcDie.right, p.rcDie.bottom, p.ptAnchor.x, p.ptAnchor.y, p.nAngle,
                    p.wColor, p.bFaceUp);
    return all;
}

void Play(puzzle::CQvrPuzleCtrl& control)
{
    const CPiece* top = control.DieCut()->Top();
    const Point c { (top->rcTable.left + top->rcTable.right) / 2, (top->rcTable.top + top->rcTable.bottom) / 2 };
    control.OnLButtonDown(1, c);
    control.OnMouseMove(1, { c.x + 7, c.y - 5 });
    control.OnLButtonUp(0, { c.x + 7, c.y - 5 });
    control.OnRButtonUp(0, c);
    control.setLAssembleOnePiece(1);
    Check(control.BusyText() == nullptr && !control.IsHolding(), "not idle after play");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::RestorePuzzle puzzle;
    static const std::string input = TempPath("input.sav");
    static const std::string again = TempPath("again.sav");
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    auto control = puzzle.Control();
    control->setSRestoreFileName(QString::fromStdString(input));
    const int rc = control->lRestoreRc();
    Check(rc == 0 || rc == 2 || rc == 3 || rc == 4 || rc == 99, "unknown restore result");
    Check(control->BusyText() == nullptr, "busy after a restore");
    Check(control->IsLoaded() == (control->DieCut() != nullptr), "half a puzzle");
    if (!control->IsLoaded())
        return 0;
    Check(control->lNumberOfPieces() > 0, "a restored puzzle without pieces");

    // What the control restored, it saves, and that restores to the same
    // pieces. Two things of the input may not survive and are set aside:
    // user data that grew past the limit when made valid text, and records
    // that have no pixel of their colour in the die (never drawn, their
    // table rectangle stays empty, and such a record does not restore).
    control->setSSaveFileName(QString::fromStdString(again));
    Check(control->lSaveRc() == 0 || control->lSaveRc() == 2, "unknown save result");
    bool allDrawn = true;
    for (const CPiece& p : *control->DieCut())
        allDrawn = allDrawn && p.rcTable.left <= p.rcTable.right && p.rcTable.top <= p.rcTable.bottom;
    if (control->lSaveRc() == 0 && allDrawn) {
        auto second = puzzle.Control();
        second->setSRestoreFileName(QString::fromStdString(again));
        const bool longUserData = control->sUserData().toUtf8().size() > 4095;
        Check(second->lRestoreRc() == (longUserData ? 4 : 0), "own save did not restore");
        Check(second->IsLoaded() && Records(*second->DieCut()) == Records(*control->DieCut()),
              "own save restored other pieces");
    }
    Play(*control);
    return 0;
}
