// The small real puzzle that restore_fuzzer restores into and restore_seeds
// saves from: a picture library in a temporary file with a 3 x 2 die, its
// pictures and a table, opened as the album control would open it, and a
// window that does nothing.
#pragma once
#include "fixtures/LibraryHost.h"
#include "fixtures/PuzzlePictures.h"
#include "platform/ControlSite.h"
#include "puzzle/PuzzleControl.h"
#include "render/Render.h"

#include <memory>

namespace qm::fuzz {

class QuietSite final : public ControlSite {
public:
    bool HasWindow() const override { return true; }
    void Refresh(const Rect*) override { }
    Rect VisibleRect() const override { return { 0, 0, 160, 120 }; }
    void SetCapture() override { }
    void ReleaseCapture() override { }
    void SetCursor(CursorRole) override { }
    void SetTimer(uint32_t, uint32_t) override { }
    void KillTimer(uint32_t) override { }
    MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
    void PlayWaveResource(int32_t, uint32_t) override { }
    void DispatchPendingMessages() override { }
    void RequestSize(int32_t, int32_t) override { }
    void RealizePalette(const Palette*) override { }
    void SetModified() override { }
};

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
    QuietSite site;
};

} // namespace qm::fuzz
