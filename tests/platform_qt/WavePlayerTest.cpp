// What each sound flag does: a sound asked not to stop another (the joins)
// is dropped while one plays; every other sound cuts the playing one off;
// a synchronous sound is waited for; a missing wave plays nothing.
#include "QtTestApp.h"
#include "platform/ControlSite.h"
#include "platform/qt/QtWavePlayer.h"
#include "platform/qt/WaveSound.h"
#include "platform_qt/RecordingWaveOutput.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

using test::RecordingWaveOutput;

// The playing field has two uses in a row: it sets the recorder's state before the call, and it is
// the expected cutOff of a sound that starts.
struct FlagCase {
    const char* name;
    bool playing; // a sound is being heard when the new one is asked for
    uint32_t flags;
    bool started; // the new sound plays
    bool waited;  // the call returned only after its end
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure, not
// the raw bytes of the struct.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

class SoundFlags : public ::testing::TestWithParam<FlagCase> {
protected:
    void SetUp() override
    {
        test::TestApp();
        ASSERT_TRUE(dir.isValid());
        // 2205 frames at the default rate of 22050 make a tenth of a second of tone, and 4410
        // bytes of samples.
        ASSERT_TRUE(test::WriteFile(wave, test::ToneWave(440, 2205)));
    }
    QTemporaryDir dir;
    // The path is built from dir, and members are initialised in order of declaration, so dir has
    // to stay above it.
    QString wave = dir.filePath(QStringLiteral("tone.wav"));
};

TEST_P(SoundFlags, PlayDropOrCutOff)
{
    const FlagCase& c = GetParam();
    RecordingWaveOutput output;
    // Set before the call, because Start() copies this value into cutOff before it sets playing
    // itself.
    output.playing = c.playing;
    EXPECT_EQ(PlayWaveOn(output, wave, c.flags), c.started);
    // A fatal check: with no call recorded, the indexing below would read past the end of an empty
    // vector.
    ASSERT_EQ(output.calls.size(), c.started ? 1u : 0u);
    if (c.started) {
        // Samples only, 2205 frames of 2 bytes each; the 44 bytes of header are not part of the
        // sound.
        EXPECT_EQ(output.calls[0].bytes, 2 * 2205);
        EXPECT_EQ(output.calls[0].cutOff, c.playing);
        EXPECT_EQ(output.calls[0].waited, c.waited);
    }
}

// Differs from kTurnOver by kSoundNoStop alone, so the two rows that start with a sound playing
// show that this flag decides between dropping and cutting off.
constexpr uint32_t kJoin = kSoundResource | kSoundAsync | kSoundNoStop;
constexpr uint32_t kTurnOver = kSoundResource | kSoundAsync;
constexpr uint32_t kGameAsync = kSoundNoDefault | kSoundNoWait | kSoundAsync;
// Without kSoundAsync the call is synchronous; that one missing flag is why waited differs from
// the kGameAsync row.
constexpr uint32_t kGameWait = kSoundNoDefault | kSoundNoWait;

// The last two rows use kSoundNoStop alone, to show that dropping and waiting are separate
// matters: when idle the sound starts and is waited for, and when dropped there is nothing to wait
// for.
INSTANTIATE_TEST_SUITE_P(Table, SoundFlags,
                         ::testing::Values(FlagCase { "JoinWhileIdlePlays", false, kJoin, true, false },
                                           FlagCase { "JoinWhileASoundPlaysIsDropped", true, kJoin, false, false },
                                           FlagCase { "TurnOverCutsOff", true, kTurnOver, true, false },
                                           FlagCase { "GameAsyncCutsOff", true, kGameAsync, true, false },
                                           FlagCase { "GameWaitCutsOffAndWaits", true, kGameWait, true, true },
                                           FlagCase { "GameWaitWhileIdleWaits", false, kGameWait, true, true },
                                           FlagCase { "SyncNoStopWhileIdleWaits", false, kSoundNoStop, true, true },
                                           FlagCase { "SyncNoStopWhileASoundPlaysIsDropped", true, kSoundNoStop, false,
                                                      false }),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain TEST does not get the SoundFlags fixture, so it makes its own directory and files.
TEST(SoundFlags, NothingWithoutADeviceOrAWave)
{
    test::TestApp();
    QTemporaryDir dir;
    const QString notAWave = dir.filePath(QStringLiteral("text.wav"));
    // The text opens with the RIFF tag, so refusing it takes more than a look at the first four
    // bytes.
    ASSERT_TRUE(test::WriteFile(notAWave, "RIFF, but not a wave at all"));
    RecordingWaveOutput output;
    EXPECT_FALSE(PlayWaveOn(output, dir.filePath(QStringLiteral("missing.wav")), kSoundAsync));
    EXPECT_FALSE(PlayWaveOn(output, notAWave, kSoundAsync));
    const QString wave = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(test::WriteFile(wave, test::ToneWave(440, 100)));
    // Turned off only now: the first two refusals come from the files, with a device present, and
    // this one from the device, with a good wave.
    output.available = false;
    EXPECT_FALSE(PlayWaveOn(output, wave, kSoundAsync));
    EXPECT_TRUE(output.calls.empty());
}

TEST(SoundFlags, ScopedOutputTakesTheProcessSounds)
{
    test::TestApp();
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(test::WriteFile(wave, test::ToneWave(440, 100)));
    RecordingWaveOutput output;
    {
        // PlayWaveFile takes no output, so the sound can reach the recorder only through the
        // output that is current for this scope.
        ScopedWaveOutput scoped(output);
        EXPECT_TRUE(PlayWaveFile(wave, kSoundAsync));
    }
    // The recorder is a local object, so it must not stay the current output once the scope ends.
    EXPECT_NE(&CurrentWaveOutput(), &output);
    EXPECT_EQ(output.calls.size(), 1u);
}

// --- Reading waves -------------------------------------------------------------

QByteArray Replaced(QByteArray bytes, qsizetype at, QByteArray with) { return bytes.replace(at, with.size(), with); }

struct WaveCase {
    const char* name;
    QByteArray image;
    qsizetype pcmBytes; // -1: not a wave
};

void PrintTo(const WaveCase& c, std::ostream* os) { *os << c.name; }

class ReadingWaves : public ::testing::TestWithParam<WaveCase> {};

TEST_P(ReadingWaves, FormatAndSamples)
{
    const WaveCase& c = GetParam();
    const std::optional<WaveSound> sound = ReadWave(c.image);
    // A row with -1 expects no sound at all, and zero or more expects one of exactly that many
    // bytes.
    ASSERT_EQ(sound.has_value(), c.pcmBytes >= 0);
    if (!sound)
        return;
    EXPECT_EQ(sound->pcm.size(), c.pcmBytes);
    EXPECT_EQ(sound->rate, 22050);
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->sample, WaveSound::Sample::Int16);
}

// The offsets in the table follow ToneWave's layout: the fmt chunk starts at 12, with the format
// tag at 20, channels at 22 and bits per sample at 34; the data chunk starts at 36, its size is at
// 40 and its 200 bytes of samples start at 44.
const QByteArray kTone = test::ToneWave(440, 100);

// Cut to 44 + 51 bytes, the wave holds 25 whole frames and one odd byte, so 50 bytes are kept. The
// LIST chunk has 3 bytes and one of padding; a reader that forgot the padding would look for the
// next chunk one byte early. A length of 11 is one short of the 12 bytes before the first chunk,
// and 30 leaves 10 of the 16 bytes of the fmt body. The byte arrays are given their lengths
// because a zero byte would otherwise end the literal.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadingWaves,
    ::testing::Values(WaveCase { "Whole", kTone, 200 },
                      WaveCase { "DataCutShortKeepsWholeFrames", kTone.left(44 + 51), 50 },
                      WaveCase { "DataClaimingMoreIsCut", Replaced(kTone, 40, QByteArray("\xff\xff\xff\x7f", 4)), 200 },
                      WaveCase { "OddChunkBeforeFmtIsSkipped",
                                 kTone.left(12) + QByteArray("LIST\x03\x00\x00\x00xyz\x00", 12) + kTone.mid(12), 200 },
                      WaveCase { "CompressedIsRefused", Replaced(kTone, 20, QByteArray("\x02\x00", 2)), -1 },
                      WaveCase { "TwelveBitIsRefused", Replaced(kTone, 34, QByteArray("\x0c\x00", 2)), -1 },
                      WaveCase { "NoChannelsIsRefused", Replaced(kTone, 22, QByteArray("\x00\x00", 2)), -1 },
                      WaveCase { "DataBeforeFmtIsRefused", kTone.left(12) + kTone.mid(36) + kTone.mid(12, 24), -1 },
                      WaveCase { "NotRiffIsRefused", Replaced(kTone, 0, "RIFX"), -1 },
                      WaveCase { "HeaderOnlyIsRefused", kTone.left(11), -1 },
                      WaveCase { "FmtCutShortIsRefused", kTone.left(30), -1 }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm
