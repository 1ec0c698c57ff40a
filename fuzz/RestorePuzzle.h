// The small real puzzle that restore_fuzzer restores into and restore_seeds
// saves from: a picture library in a temporary file with a 3 x 2 die, its
// pictures and a table, opened as the album control would open it, and a
// window that does nothing.
#pragma once
#include "fixtures/LibraryHost.h"
#include "fixtures/PuzzlePictures.h"
#include "platform/NullControlSite.h"
#include "puzzle/PuzzleControl.h"
#include "render/Render.h"

#include <memory>

namespace qm::fuzz {

class RestorePuzzle {
public:
    RestorePuzzle()
        : library({ { test::GridDie(3, 2, 20, 15), test::Gradient(160, 120, 1), test::Gradient(60, 30, 5),
                      test::Gradient(60, 30, 9) } }),
          host(library.Path())
    {
    }

    // A control of this library on the quiet window, with nothing built.
    std::unique_ptr<puzzle::CQvrPuzleCtrl> Control()
    {
        auto control = std::make_unique<puzzle::CQvrPuzleCtrl>();
        control->SetSite(&site);
        control->SetRandom(MakeSeededDieRandom(3));
        host.GiveTo(*control);
        return control;
    }

private:
    test::TempLibrary library;
    test::LibraryHost host;
    NullControlSite site { true, { 0, 0, 160, 120 } };
};

} // namespace qm::fuzz
