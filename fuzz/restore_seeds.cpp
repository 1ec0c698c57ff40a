// Writes save files of the puzzles of restore_fuzzer into the folder given
// as the first argument: small fresh puzzles of both sides and plain
// colours, one played a little with user data, and a puzzle of every level
// of the game as it starts and after some pieces were put in place.
#include "RestorePuzzle.h"

#include "diecut/DieCut.h"

#include <QString>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace qm;
    fuzz::RestorePuzzle puzzle;
    const std::string folder = argv[1];
    int n = 0;
    const auto save = [&](puzzle::CQvrPuzleCtrl& control) {
        const std::string path = folder + "/seed-" + std::to_string(++n) + ".sav";
        control.setSSaveFileName(QString::fromStdString(path));
        if (control.lSaveRc() != 0)
            std::fprintf(stderr, "restore_seeds: %s not saved\n", path.c_str());
    };
    for (int scatter : { 1, -1, 0 }) {
        auto control = puzzle.Control();
        control->setLScatterRightSideUp(scatter);
        control->setLStartUp(1);
        save(*control);
    }
    auto plain = puzzle.Control();
    plain->setLTableColor(0x1234);
    plain->setLTableX(200);
    plain->setLTableY(100);
    plain->setLBackColor(0x7c00);
    plain->setLDieRotate(3);
    plain->setLStartUp(1);
    save(*plain);

    auto played = puzzle.Control();
    played->setLStartUp(1);
    played->setSUserData(QStringLiteral("Demo 3 1 0 720"));
    for (int i = 0; i < 4; ++i)
        played->setLAssembleOnePiece(1);
    save(*played);

    for (int32_t level = 0; level < diegen::kLevelCount; ++level) {
        auto control = puzzle.LevelControl(diegen::Level(level));
        control->setLStartUp(1);
        if (!control->IsLoaded())
            std::fprintf(stderr, "restore_seeds: level %d did not start\n", level);
        save(*control);
        for (int i = 0; i < 5; ++i)
            control->setLAssembleOnePiece(1);
        save(*control);
    }
    return 0;
}
