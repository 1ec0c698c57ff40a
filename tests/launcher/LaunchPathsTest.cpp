/*
 * Each launcher helper is called directly with plain text or numbers and its answer compared, so
 * no game or window is started. One group covers how names become paths: the INI file from the
 * launcher's own name, then sound, working folder and program from the launcher's folder. The
 * others cover the game's arguments, the debug switch, the log, and the probes for colours and
 * memory. Tables of cases feed the parameterized tests. The display test changes the process
 * environment and clears it again before it ends.
 */
#include "launcher/LaunchPaths.h"
#include "QtPrinters.h"
#include "launcher/DebugLog.h"
#include "launcher/Probes.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace qm;

TEST(IniFileName, ReplacesTheExtensionOfTheFileNameOnly)
{
    // A name without an extension just gets .ini added.
    EXPECT_EQ(IniFileName("/opt/quiltmark/launcher").value(), "/opt/quiltmark/launcher.ini");
    EXPECT_EQ(IniFileName("/opt/quiltmark/launcher.bin").value(), "/opt/quiltmark/launcher.ini");
    // The dot in q.d belongs to the folder, so it must not be taken for the start of an extension.
    EXPECT_EQ(IniFileName("/opt/q.d/launcher").value(), "/opt/q.d/launcher.ini");
    // Only the last extension goes: start.up.x becomes start.up.ini, not start.ini.
    EXPECT_EQ(IniFileName("/opt/q/start.up.x").value(), "/opt/q/start.up.ini");
}

TEST(IniFileName, GivesUpOnANameOfTwoCharactersOrLess)
{
    EXPECT_FALSE(IniFileName("").has_value());
    // The slash counts as a character, so "/a" has two and gives no name, while "/ab" has three
    // and does.
    EXPECT_FALSE(IniFileName("/a").has_value());
    EXPECT_TRUE(IniFileName("/ab").has_value());
}

// The INI file beside the launcher wins; an installed launcher (bin/) reads
// the one in the data folder (share/quiltmark/); with neither, the one beside
// it is named.
struct ConfigurationCase {
    const char* name;
    bool beside;
    bool installed;
    const char* expected; // under the prefix
};

// Each case builds its own small tree with bin/ and share/quiltmark/, so no INI file of another
// case can be found.
class ConfigurationFileTest : public testing::TestWithParam<ConfigurationCase> {};

TEST_P(ConfigurationFileTest, BesideTheLauncherThenInTheInstalledDataFolder)
{
    const ConfigurationCase& c = GetParam();
    QTemporaryDir prefix;
    const QString root = QDir(prefix.path()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(root + "/bin") && QDir().mkpath(root + "/share/quiltmark"));
    for (const auto& [wanted, file] : { std::pair { c.beside, root + "/bin/quiltmark.ini" },
                                        { c.installed, root + "/share/quiltmark/quiltmark.ini" } }) {
        QFile ini(file);
        // An unwanted file is never opened, because the test stops at !wanted. Opening it would
        // create it and change the case.
        ASSERT_TRUE(!wanted || ini.open(QIODevice::WriteOnly));
    }
    // The data folder is given relative to the launcher's folder. The expected path holds no "..",
    // so bin/../share/quiltmark has to come back tidied to share/quiltmark.
    EXPECT_EQ(ConfigurationFile(root + "/bin/quiltmark", "../share/quiltmark").value(), root + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Trees, ConfigurationFileTest,
    testing::Values(ConfigurationCase { "Dist", true, false, "/bin/quiltmark.ini" },
                    ConfigurationCase { "BothPreferTheOneBeside", true, true, "/bin/quiltmark.ini" },
                    ConfigurationCase { "Installed", false, true, "/share/quiltmark/quiltmark.ini" },
                    ConfigurationCase { "NeitherNamesTheOneBeside", false, false, "/bin/quiltmark.ini" }),
    [](const testing::TestParamInfo<ConfigurationCase>& info) { return std::string(info.param.name); });

TEST(ConfigurationFile, GivesUpAsIniFileName) { EXPECT_FALSE(ConfigurationFile("/a", "../share/q").has_value()); }

struct WaveCase {
    const char* value;
    const char* expected;
};

class SplashWave : public testing::TestWithParam<WaveCase> {};

// A relative sound name keeps only its last part, whether slashes or backslashes divide it, so
// "../../etc/Splash.wav" still ends in the launcher's folder. An absolute name is kept whole, and
// an empty one stays empty instead of turning into the folder.
TEST_P(SplashWave, RelativeNamesComeFromTheLauncherFolder)
{
    EXPECT_EQ(SplashWavePath(GetParam().value, "/opt/q/").toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(FolderRules, SplashWave,
                         testing::Values(WaveCase { "Splash.wav", "/opt/q/Splash.wav" },
                                         WaveCase { "sounds/Splash.wav", "/opt/q/Splash.wav" },
                                         WaveCase { "..\\..\\x\\Splash.wav", "/opt/q/Splash.wav" },
                                         WaveCase { "../../etc/Splash.wav", "/opt/q/Splash.wav" },
                                         WaveCase { "/usr/share/sounds/Splash.wav", "/usr/share/sounds/Splash.wav" },
                                         WaveCase { "", "" }));

struct ProgramCase {
    const char* value;
    const char* folder;
    const char* program;
};

class ProgramName : public testing::TestWithParam<ProgramCase> {};

// Unlike a sound, a relative program keeps its subfolder: "bin/QmPhoto" is /opt/q/bin/QmPhoto, yet
// its working folder stays /opt/q/. An absolute program works in the folder it lies in.
TEST_P(ProgramName, GivesTheWorkingFolderAndTheProgram)
{
    const ProgramCase& c = GetParam();
    EXPECT_EQ(GameWorkingFolder(c.value, "/opt/q/").toStdString(), c.folder);
    EXPECT_EQ(GameProgramPath(c.value, "/opt/q/").toStdString(), c.program);
}

INSTANTIATE_TEST_SUITE_P(FolderRules, ProgramName,
                         testing::Values(ProgramCase { "QmPhoto", "/opt/q/", "/opt/q/QmPhoto" },
                                         ProgramCase { "bin/QmPhoto", "/opt/q/", "/opt/q/bin/QmPhoto" },
                                         ProgramCase { "/usr/games/QmPhoto", "/usr/games/", "/usr/games/QmPhoto" },
                                         ProgramCase { "/QmPhoto", "/", "/QmPhoto" }));

TEST(GameCommandLine, IsTheProgramThenSlashAndEightLowercaseHexDigits)
{
    // Short numbers are padded with zeros to eight digits, and zero itself is written in full
    // rather than left out.
    EXPECT_EQ(GameArguments(0x1a2b), QStringList { "/00001a2b" });
    EXPECT_EQ(GameArguments(0xDEADBEEF), QStringList { "/deadbeef" });
    EXPECT_EQ(GameArguments(0), QStringList { "/00000000" });
    // A folder with spaces stays one program argument; the text form is only
    // for messages.
    EXPECT_EQ(GameCommandLine("/opt/my games/QmPhoto", GameArguments(0x42)), "/opt/my games/QmPhoto /00000042");
}

struct DebugCase {
    QStringList arguments;
    bool debug;
};

class DebugFlag : public testing::TestWithParam<DebugCase> {};

// The second word is looked at only when the first also starts with a slash: "/x /Debug" asks for
// the trace, "x /Debug" does not. A third word is too late. Case is ignored, but the word must
// match as a whole, so "/Debugger" fails.
TEST_P(DebugFlag, FirstOrSecondSlashWord)
{
    EXPECT_EQ(DebugRequested(GetParam().arguments), GetParam().debug) << GetParam().arguments.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(CommandLine, DebugFlag,
                         testing::Values(DebugCase { {}, false }, DebugCase { { "/Debug" }, true },
                                         DebugCase { { "/debug" }, true }, DebugCase { { "/DEBUG" }, true },
                                         DebugCase { { "/x", "/Debug" }, true },
                                         DebugCase { { "/x", "/y", "/Debug" }, false },
                                         DebugCase { { "Debug" }, false }, DebugCase { { "x", "/Debug" }, false },
                                         DebugCase { { "/Debugger" }, false }));

// The log starts switched off, which is why "before" is dropped without any call to disable it.
TEST(DebugLog, WritesTimeStampedLinesOnlyWhenOn)
{
    std::vector<std::string> lines;
    DebugLog log([&](const std::string& line) { lines.push_back(line); });
    log.Write("before");
    log.SetEnabled(true);
    log.Write("Application Start");
    log.SetEnabled(false);
    log.Write("after");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(QRegularExpression("^CurrentTime: \\d{8} Application Start\\n$")
                    .match(QString::fromStdString(lines[0]))
                    .hasMatch())
        << lines[0];
}

TEST(DisplayProbe, EnvironmentOverridesTheScreen)
{
    qputenv("QUILTMARK_DISPLAY", "4");
    EXPECT_EQ(DesktopBitsPerPixel(), 4);
    qputenv("QUILTMARK_DISPLAY", "8");
    EXPECT_EQ(DesktopBitsPerPixel(), 8);
    // 4 and 8 are answered as they stand, but 565 is answered as 16 bits.
    qputenv("QUILTMARK_DISPLAY", "565");
    EXPECT_EQ(DesktopBitsPerPixel(), 16);
    // The variable belongs to the whole process, so it is removed here both for the check below
    // and for later tests.
    qunsetenv("QUILTMARK_DISPLAY");
    // No screen known (no application here): enough colours.
    EXPECT_GE(DesktopBitsPerPixel(), 8);
}

// 300000 kB available plus 500000 kB of free swap make 800000 kB. MemFree is left out when
// MemAvailable is there, as adding it would count memory twice.
TEST(MemoryProbe, AddsAvailableMemoryAndFreeSwap)
{
    const QByteArray meminfo = "MemTotal:       24683572 kB\n"
                               "MemFree:          100000 kB\n"
                               "MemAvailable:     300000 kB\n"
                               "SwapTotal:       2000000 kB\n"
                               "SwapFree:         500000 kB\n";
    EXPECT_EQ(AvailableMemoryFromMeminfo(meminfo), uint64_t(800000) * 1024);
}

TEST(MemoryProbe, OlderKernelsWithoutMemAvailableUseFreeMemory)
{
    // Here MemFree stands in: 1000 + 24 = 1024 kB.
    EXPECT_EQ(AvailableMemoryFromMeminfo("MemFree: 1000 kB\nSwapFree: 24 kB\n"), uint64_t(1024) * 1024);
    // Without a SwapFree line the swap counts as nothing, and the answer is still given.
    EXPECT_EQ(AvailableMemoryFromMeminfo("MemAvailable: 10 kB\n"), uint64_t(10) * 1024);
}

TEST(MemoryProbe, UnreadableTextSaysNothing)
{
    EXPECT_EQ(AvailableMemoryFromMeminfo(""), std::nullopt);
    EXPECT_EQ(AvailableMemoryFromMeminfo("MemAvailable: lots kB\n"), std::nullopt);
    // Twenty nines do not fit into 64 bits, so the number is as unreadable as a word.
    EXPECT_EQ(AvailableMemoryFromMeminfo("MemAvailable: 99999999999999999999 kB\n"), std::nullopt);
    // Each number fits 64 bits in kB but not once multiplied by 1024. The answer then stays at the
    // largest value instead of wrapping round to a small one, which would look like a shortage.
    EXPECT_EQ(AvailableMemoryFromMeminfo("MemAvailable: 18446744073709551 kB\nSwapFree: 18446744073709551 kB\n"),
              UINT64_MAX);
}

// The real probe is machine dependent, so only more than 1 MiB is asked for.
TEST(MemoryProbe, ThisMachineReportsSomething)
{
    const std::optional<uint64_t> memory = AvailableMemory();
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(*memory, uint64_t(1) << 20);
}

} // namespace
