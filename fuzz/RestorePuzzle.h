// The puzzles that restore_fuzzer restores into and restore_seeds saves
// from: a picture library in a temporary file, opened as the album control
// would open it, and a window that does nothing. Its album 0 holds a small
// real puzzle (a 3 x 2 die, its pictures and a table at the indexes a new
// control uses) and a generated die of every level of the game with two
// pictures of their size.
#pragma once
#include "diecut/DieGen.h"
#include "fixtures/LibraryHost.h"
#include "fixtures/PuzzlePictures.h"
#include "platform/NullControlSite.h"
#include "puzzle/PuzzleControl.h"
#include "render/Render.h"

#include <memory>

namespace qm::fuzz {

class RestorePuzzle {
public:
    static constexpr int32_t kLevelWidth = 640, kLevelHeight = 480;
    static constexpr int32_t kLevelFront = 4 + diegen::kLevelCount, kLevelBack = kLevelFront + 1;

    RestorePuzzle() : library({ Album0() }), host(library.Path()) {}

    // A control of this library on the quiet window, with nothing built.
    std::unique_ptr<puzzle::CQvrPuzleCtrl> Control()
    {
        auto control = std::make_unique<puzzle::CQvrPuzleCtrl>();
        control->SetSite(&site);
        control->SetRandom(MakeSeededDieRandom(3));
        host.GiveTo(*control);
        return control;
    }

    // A control set up as the game sets up a puzzle of the level: its die,
    // two pictures and a plain table of a screen's size.
    std::unique_ptr<puzzle::CQvrPuzleCtrl> LevelControl(diegen::Level level)
    {
        auto control = Control();
        control->setLDiePictureIndex(4 + int32_t(level));
        control->setLFrontPictureIndex(kLevelFront);
        control->setLBackPictureIndex(kLevelBack);
        control->setLTableColor((5 << 10) | (11 << 5) | 7);
        control->setLTableX(1024);
        control->setLTableY(768);
        return control;
    }

private:
    static std::vector<test::Picture15> Album0()
    {
        std::vector<test::Picture15> album { test::GridDie(3, 2, 20, 15), test::Gradient(160, 120, 1),
                                             test::Gradient(60, 30, 5), test::Gradient(60, 30, 9) };
        for (int32_t level = 0; level < diegen::kLevelCount; ++level)
            album.push_back(test::FromDie(diegen::GenerateDie({ kLevelWidth, kLevelHeight, diegen::Level(level),
                                                                uint32_t(level * 100 + 1), 0, 0 })
                                              .image));
        album.push_back(test::Landscape(kLevelWidth, kLevelHeight, 1));
        album.push_back(test::Landscape(kLevelWidth, kLevelHeight, 2));
        return album;
    }

    test::TempLibrary library;
    test::LibraryHost host;
    NullControlSite site { true, { 0, 0, 160, 120 } };
};

} // namespace qm::fuzz
