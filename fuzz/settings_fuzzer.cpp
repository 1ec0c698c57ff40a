// Reads the fuzz bytes as the game's settings file, the way the game reads
// it at start-up, and writes back what it read. Whatever the file holds, the
// player's settings come out in their ranges, and what the game writes it
// reads again to the same settings.
#include "game/Settings.h"
#include "game/session/ModuleState.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

using namespace qm::game;

// The section the game's own library names (the name of its album 0).
const QString kSection = QStringLiteral("Quiltmark Photos");

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "settings_fuzzer: %s\n", what);
        std::abort();
    }
}

// Settings files live in a folder of their own, each under a new name: the
// settings store keeps a file's contents while its size and time stay the same.
QString NewPath()
{
    static const QString folder = [] {
        const QString path = QDir::tempPath() + QStringLiteral("/quiltmark-settings-fuzz-%1").arg(getpid());
        QDir().mkpath(path);
        return path;
    }();
    static uint64_t count = 0;
    return folder + QStringLiteral("/%1.ini").arg(++count);
}

struct Read {
    ModuleState module;
    WindowSettings window;
};

Read ReadFile(const QString& path)
{
    ResetModule();
    Module().SettingsSection = kSection;
    QSettings store(path, QSettings::IniFormat);
    store.beginGroup(kSection);
    Read read;
    read.window = ReadSettings(store);
    read.module = Module();
    return read;
}

bool Same(const Read& a, const Read& b)
{
    const ModuleState &m = a.module, &n = b.module;
    const WindowSettings &w = a.window, &v = b.window;
    return m.PuzzleLevel == n.PuzzleLevel && m.GhostPuzzle == n.GhostPuzzle && m.PiecesFaceUp == n.PiecesFaceUp
        && m.ShowShadow == n.ShowShadow && m.TableColor == n.TableColor && w.Sound == v.Sound && w.BoxTop == v.BoxTop
        && w.BoxTopZoom == v.BoxTopZoom && w.Timer == v.Timer && w.TotalPieces == v.TotalPieces
        && w.TimeUsed == v.TimeUsed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = NewPath();
    const QString output = NewPath();
    {
        QFile file(input);
        Check(file.open(QIODevice::WriteOnly)
                  && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
              "input not written");
    }
    const Read first = ReadFile(input);
    const ModuleState& m = first.module;
    Check(m.PuzzleLevel >= 0 && m.PuzzleLevel <= 4, "a level outside 0 to 4");
    for (int16_t flag : { m.GhostPuzzle, m.PiecesFaceUp, m.ShowShadow })
        Check(flag == 0 || flag == 1, "a check mark other than 0 or 1");
    {
        QSettings store(output, QSettings::IniFormat);
        store.beginGroup(kSection);
        WriteSettings(store, first.window);
        Check(store.status() == QSettings::NoError, "settings not written");
    }
    Check(Same(ReadFile(output), first), "the written settings read otherwise");
    QFile::remove(input);
    QFile::remove(output);
    return 0;
}
