// A control on a FakeSite with a small picture library of the host's, on an
// emulated display; each test puts the pictures it needs into the library.
#pragma once
#include "PuzzleTestSupport.h"

#include "diecut/DieCut.h"

#include <gtest/gtest.h>
#include <memory>

namespace qm::test {

struct PuzzlePictures {
    Picture15 die = GridDie(3, 3, 40, 30);
    Picture15 table = Gradient(400, 300, 1);
    Picture15 front = Gradient(120, 90, 5);
    Picture15 back = Gradient(120, 90, 9);
};

class PuzzleFixture : public ::testing::Test {
protected:
    explicit PuzzleFixture(const char* display = "555") : displayOverride(display)
    {
        control = std::make_unique<puzzle::CQvrPuzleCtrl>();
        control->SetSite(&site);
        control->SetRandom(MakeSeededDieRandom(1));
        control->setProperty("lScatterRightSideUp", 1);
        progress.Attach(*control);
    }
    ~PuzzleFixture() override { control.reset(); }

    // Album 0: die, table, front, back, then the extra pictures.
    void UseLibrary(const PuzzlePictures& p, const std::vector<std::vector<Picture15>>& moreAlbums = {})
    {
        std::vector<std::vector<Picture15>> albums { { p.die, p.table, p.front, p.back } };
        albums.insert(albums.end(), moreAlbums.begin(), moreAlbums.end());
        UseAlbums(albums);
    }
    void UseAlbums(const std::vector<std::vector<Picture15>>& albums)
    {
        library = std::make_unique<TempLibrary>(albums);
        host = std::make_unique<HostLibrary>(library->Path());
        host->GiveTo(*control);
    }
    void Start(int value = 1) { control->setProperty("lStartUp", value); }
    CDieCut& Pile() { return *control->DieCut(); }
    RenderContext* Context() { return host->Context(); }

    DisplayOverride displayOverride;
    FakeSite site;
    std::unique_ptr<TempLibrary> library;
    std::unique_ptr<HostLibrary> host;
    std::unique_ptr<puzzle::CQvrPuzleCtrl> control; // destroyed before the host's library
    ProgressRecorder progress;
};

} // namespace qm::test
