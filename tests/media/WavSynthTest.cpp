// The sound tool: its WAV encoding and reading, and the level, length and
// variety of every sound it makes for the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Sounds.h"
#include "Wav.h"

namespace {

using namespace wavsynth;

// Makes a WAV file that is wrong in a chosen way, by patching the header of an empty encoded file.
// The size claimed in the data chunk and the bytes really present are separate arguments, so the
// two can disagree. The RIFF size stays that of the empty file.
std::vector<std::uint8_t> CanonicalWav(std::uint16_t channels, std::uint16_t bits, std::uint32_t dataBytes,
                                       std::size_t actualData)
{
    std::vector<float> none;
    std::vector<std::uint8_t> bytes = EncodeWav(none, 8000);
    // Only the low byte of each field is written, so both values must stay below 256.
    bytes[22] = static_cast<std::uint8_t>(channels);
    bytes[34] = static_cast<std::uint8_t>(bits);
    // The size is stored low byte first: 400 is 0x190 and becomes 0x90, 0x01, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes[40 + i] = static_cast<std::uint8_t>(dataBytes >> (8 * i));
    // The header takes 44 bytes; the samples after it are all zero.
    bytes.resize(44 + actualData, 0);
    return bytes;
}

TEST(WavFile, RoundTripKeepsRateAndQuantisedSamples)
{
    const std::vector<float> samples { 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f, -3.0f };
    const std::optional<WavData> wav = ParseWav(EncodeWav(samples, 22050));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->sampleRate, 22050);
    // The scale is 32767 and halves round away from zero: 0.5 * 32767 = 16383.5 gives 16384. Input
    // beyond 1 or -1 is held at the limit, so 2.0 gives 32767 and -3.0 gives -32767, not -32768.
    const std::vector<std::int16_t> expected { 0, 16384, -16384, 32767, -32767, 32767, -32767 };
    EXPECT_EQ(wav->samples, expected);
}

TEST(WavFile, HeaderIsTheCanonicalPcmHeader)
{
    const std::vector<std::uint8_t> bytes = EncodeWav(std::vector<float>(10, 0.0f), 22050);
    // Ten samples of two bytes follow the 44-byte header.
    ASSERT_EQ(bytes.size(), 44u + 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 64 - 8 = 56. It fits in the two low bytes
    // read here.
    EXPECT_EQ(bytes[4] | (bytes[5] << 8), 36 + 20);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(bytes[20], 1);                                            // PCM
    EXPECT_EQ(bytes[22], 1);                                            // mono
    // 22050 samples of two bytes each make 44100, which needs the first two of the bytes read.
    EXPECT_EQ(bytes[28] | (bytes[29] << 8) | (bytes[30] << 16), 44100); // bytes per second
    EXPECT_EQ(bytes[34], 16);                                           // bits
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
}

// The text is printed on failure, because the bytes alone would not tell which defect was let
// through.
struct BadWav {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

class WavFileRefuses : public testing::TestWithParam<BadWav> {};

TEST_P(WavFileRefuses, Layout) { EXPECT_FALSE(ParseWav(GetParam().bytes)) << GetParam().what; }

// The patched files keep the rest plausible, so that the named defect is the one tested: the
// stereo data is one whole frame of 4 bytes, and the odd size of 3 matches the 3 bytes present.
INSTANTIATE_TEST_SUITE_P(Malformed, WavFileRefuses,
                         testing::Values(BadWav { "empty", {} },
                                         BadWav { "not RIFF", { 'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E' } },
                                         BadWav { "no chunks", { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' } },
                                         BadWav { "stereo", CanonicalWav(2, 16, 4, 4) },
                                         BadWav { "8-bit", CanonicalWav(1, 8, 4, 4) },
                                         BadWav { "data chunk longer than the file", CanonicalWav(1, 16, 400, 4) },
                                         BadWav { "odd data size", CanonicalWav(1, 16, 3, 3) }));

// --- The sounds -------------------------------------------------------------

struct SoundCase {
    std::string name;
    // Both limits are in seconds and inclusive.
    double minSeconds;
    double maxSeconds;
};

// Names the case in ctest's list instead of its raw bytes.
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

// Six named sounds and forty completion tunes give 46 cases, each run through all the EverySound
// tests.
std::vector<SoundCase> AllSounds()
{
    std::vector<SoundCase> cases { { "turnover", 0.08, 0.4 }, { "snap-a", 0.04, 0.25 }, { "snap-b", 0.04, 0.25 },
                                   { "pour", 0.8, 2.5 },      { "stop", 0.5, 2.5 },     { "splash", 0.8, 3.0 } };
    for (int i = 0; i < 40; ++i)
        cases.push_back({ "completion-" + std::to_string(i), 0.8, 2.5 });
    return cases;
}

// Each sound is made once and shared by the tests below.
const Buffer& SoundNamed(const std::string& name)
{
    // Map nodes do not move when others are added, so a returned reference stays valid while
    // further sounds are made. A test may therefore hold two at once.
    static std::map<std::string, Buffer> made;
    auto it = made.find(name);
    // A name that MakeSound refuses is stored as an empty buffer, which the tests catch by their
    // size checks.
    if (it == made.end())
        it = made.emplace(name, MakeSound(name).value_or(Buffer {})).first;
    return it->second;
}

class EverySound : public testing::TestWithParam<SoundCase> {};

TEST_P(EverySound, IsShortLoudEnoughAndNeverClipped)
{
    const Buffer* sound = &SoundNamed(GetParam().name);
    ASSERT_FALSE(sound->empty());
    const double seconds = static_cast<double>(sound->size()) / kSampleRate;
    EXPECT_GE(seconds, GetParam().minSeconds);
    EXPECT_LE(seconds, GetParam().maxSeconds);
    // Checked before the peak, because a NaN can slip through the comparisons that look for a
    // maximum.
    for (float s : *sound)
        ASSERT_TRUE(std::isfinite(s));
    // The peak has to reach the common level as well as stay under it, so the sounds match in
    // loudness.
    EXPECT_NEAR(Peak(*sound), kPeakLevel, 0.01);
}

TEST_P(EverySound, StartsAndEndsInSilence)
{
    const Buffer& sound = SoundNamed(GetParam().name);
    // The loop below subtracts this length from an unsigned size, which would wrap round for a
    // shorter buffer.
    ASSERT_GT(sound.size(), Samples(0.005));
    // A sound that began or ended far from zero would be heard as a click.
    EXPECT_LT(std::fabs(sound.front()), 0.01);
    EXPECT_LT(std::fabs(sound.back()), 0.01);
    double tail = 0; // the last 5 ms
    for (std::size_t i = sound.size() - Samples(0.005); i < sound.size(); ++i)
        tail = std::max(tail, double(std::fabs(sound[i])));
    EXPECT_LT(tail, 0.05 * kPeakLevel);
}

TEST_P(EverySound, SurvivesTheWavFileUnclipped)
{
    const Buffer& sound = SoundNamed(GetParam().name);
    const std::optional<WavData> wav = ParseWav(EncodeWav(sound, kSampleRate));
    ASSERT_TRUE(wav);
    int peak = 0;
    // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
    for (std::int16_t s : wav->samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_LT(peak, 32000); // well clear of full scale
    EXPECT_GT(peak, 16000);
}

// Test names may hold only letters, digits and underscores, so "snap-a" becomes "snap_a".
INSTANTIATE_TEST_SUITE_P(Catalogue, EverySound, testing::ValuesIn(AllSounds()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (c == '-')
            c = '_';
    return n;
});

// Zero crossings per second: a rough measure of pitch and brightness.
double CrossingRate(const Buffer& b)
{
    int crossings = 0;
    for (std::size_t i = 1; i < b.size(); ++i)
        crossings += (b[i - 1] < 0) != (b[i] < 0);
    return crossings * double(kSampleRate) / double(b.size());
}

TEST(Sounds, TheTwoSnapsSoundDifferent)
{
    const Buffer a = *MakeSound("snap-a"), b = *MakeSound("snap-b");
    EXPECT_NE(a, b);
    EXPECT_GT(CrossingRate(b), 1.2 * CrossingRate(a)); // the second snap is the brighter one
}

TEST(Sounds, NeighbouringPicturesHaveDifferentTunes)
{
    // Forty tunes make 39 neighbouring pairs. Tunes further apart are not compared and may be
    // alike.
    for (int i = 0; i + 1 < 40; ++i) {
        const Buffer& here = SoundNamed("completion-" + std::to_string(i));
        const Buffer& next = SoundNamed("completion-" + std::to_string(i + 1));
        EXPECT_GT(std::fabs(CrossingRate(here) - CrossingRate(next)), 5.0) << "pictures " << i << " and " << i + 1;
    }
}

TEST(Sounds, AreTheSameOnEveryRun)
{
    // Calls MakeSound twice and not SoundNamed, whose stored buffer would only be compared with
    // itself.
    for (const NamedSound& s : NamedSounds())
        EXPECT_EQ(*MakeSound(s.name), *MakeSound(s.name)) << s.name;
}

TEST(Sounds, CompletionNamesFollowThePictureIndex)
{
    // The index is padded with zeros to three digits.
    EXPECT_EQ(CompletionFileName(0), "Wave000.wav");
    EXPECT_EQ(CompletionFileName(7), "Wave007.wav");
    EXPECT_EQ(CompletionFileName(123), "Wave123.wav");
    EXPECT_EQ(*MakeSound("completion-12"), MakeCompletion(12));
}

TEST(Sounds, UnknownNamesAreRefused)
{
    // The part after "completion-" must be a plain number and nothing else: a sign, a letter, a
    // trailing space or a fourth digit in 1000 is refused.
    for (const char* name :
         { "", "snap", "completion-", "completion-x", "completion--1", "completion-1000", "completion-3 " })
        EXPECT_FALSE(MakeSound(name)) << '"' << name << '"';
}

TEST(Sounds, ResourceFilesCarryTheirResourceNumbers)
{
    std::vector<std::string> files;
    for (const NamedSound& s : NamedSounds())
        files.emplace_back(s.file);
    // The list may hold more files than these, but the names must match exactly, including upper
    // and lower case.
    for (const char* expected :
         { "waves/205.wav", "waves/267.wav", "waves/268.wav", "WAVES/puzzfall.wav", "WAVES/Stop.wav" })
        EXPECT_NE(std::find(files.begin(), files.end(), expected), files.end()) << expected;
}

} // namespace
