// A stand-in for the game's other windows that records what the main
// window asks of them: the main window's tests, with stand-in or real
// controls, look at the congratulations' text and the busy window's steps.
#pragma once
#include "game/QmUtilities.h"
#include "game/session/PuzzleSession.h"
#include "game/session/PuzzleWindows.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace qm::game {

struct RecordingWindows : PuzzleWindows {
    struct FanFairShown {
        QString statistics, description;
    };
    std::vector<FanFairShown> fanFairs;
    int selects = 0;
    int selectFront = -1, selectBack = -1, selectAlbum = 6;
    QList<QStringList> photoWindows; // the files each New Puzzle from Photos opened with
    std::function<void()> onPhotos;
    int optionsOpened = 0;
    bool optionsNoDifficulty = false;
    std::function<void()> onOptions;
    int abouts = 0;
    QStringList wallpapers;
    bool busy = false;
    int busyStarts = 0, busySteps = 0, busyStops = 0, closes = 0;

    PictureChoice SelectImage(PuzzleSession&) override
    {
        ++selects;
        return { selectFront, selectBack, selectAlbum };
    }
    void NewPuzzleFromPhotos(PuzzleSession&, const QStringList& files) override
    {
        photoWindows << files;
        if (onPhotos)
            onPhotos();
    }
    void Options(PuzzleSession&, bool noDifficulty) override
    {
        ++optionsOpened;
        optionsNoDifficulty = noDifficulty;
        Module().OptionsChanged = false;
        if (onOptions)
            onOptions();
    }
    void FanFair(PuzzleSession&, const QString& statistics, const QString& description) override
    {
        fanFairs.push_back({ statistics, description });
    }
    void About(PuzzleSession&) override { ++abouts; }
    void SavePicture(PuzzleSession&, const QString& inFile) override { wallpapers << inFile; }
    void BusyStartAnimation(PuzzleSession&) override
    {
        busy = true;
        ++busyStarts;
    }
    void BusyStopAnimation() override
    {
        busy = false;
        ++busyStops;
    }
    bool BusyVisible() const override { return busy; }
    void BusyStep() override { ++busySteps; }
    void CloseAll() override { ++closes; }
};

} // namespace qm::game
