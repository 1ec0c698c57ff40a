// Writes settings files for settings_fuzzer into the folder given as the
// first argument: the game's own writes of a first start, of a player's
// choices and of the largest counters, and a file edited by hand with the
// forms the reader takes leniently (fractions, blanks, signs, lower case).
#include "game/Settings.h"
#include "game/session/ModuleState.h"

#include <QSettings>
#include <QString>

#include <cstdio>
#include <limits>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    using namespace qm::game;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString section = QStringLiteral("Quiltmark Photos");
    int n = 0;
    const auto open = [&] {
        auto store =
            std::make_unique<QSettings>(folder + QStringLiteral("/seed-%1.ini").arg(++n), QSettings::IniFormat);
        store->beginGroup(section);
        return store;
    };
    ResetModule();
    WriteSettings(*open(), WindowSettings {});

    ModuleState& m = Module();
    m.PuzzleLevel = 3;
    m.GhostPuzzle = 1;
    m.PiecesFaceUp = 1;
    m.ShowShadow = 0;
    m.TableColor = 0x3c6e2a;
    WindowSettings played;
    played.Sound = false;
    played.BoxTopZoom = true;
    played.Timer = false;
    played.TotalPieces = 360;
    played.TimeUsed = 4000;
    WriteSettings(*open(), played);

    m.PuzzleLevel = 4;
    m.TableColor = std::numeric_limits<int32_t>::min();
    played.TotalPieces = std::numeric_limits<int32_t>::max();
    played.TimeUsed = std::numeric_limits<int32_t>::max();
    WriteSettings(*open(), played);

    const auto edited = open();
    for (const auto& [key, value] : { std::pair { "PUZZLELEVEL", "2.5" },
                                      { "TOTALPIECES", "  +80 pieces" },
                                      { "TABLECOLOR", "-0012.50" },
                                      { "TIMEUSED", "1e9" },
                                      { "SOUND", "false" },
                                      { "BOXTOP", "FALSE" },
                                      { "GHOSTPUZZLE", "TRUE " } })
        edited->setValue(QLatin1String(key), QLatin1String(value));
    edited->sync();
    return 0;
}
