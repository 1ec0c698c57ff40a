#include "Sounds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <functional>

namespace wavsynth {
namespace {

// --- Voices -------------------------------------------------------------

// A celesta-like bell: near-harmonic partials, the higher ones dying fast.
Buffer Bell(double note, double length, double ring = 0.9)
{
    const double f = NoteFrequency(note);
    const std::array<Partial, 4> partials {
        { { f, 1.0, ring }, { 2.0 * f, 0.30, ring * 0.35 }, { 3.0 * f, 0.12, ring * 0.2 }, { 4.2 * f, 0.05, 0.08 } }
    };
    return Strike(partials, length);
}

// A marimba-like bar: the fundamental with the bar's 4th and 10th partials.
Buffer Marimba(double note, double length)
{
    const double f = NoteFrequency(note);
    const std::array<Partial, 3> partials { { { f, 1.0, 0.55 }, { 3.93 * f, 0.25, 0.09 }, { 9.9 * f, 0.05, 0.03 } } };
    return Strike(partials, length);
}

// A soft chord that swells and fades, under the splash arpeggio.
Buffer Pad(std::span<const double> notes, double length)
{
    Buffer pad;
    for (double note : notes) {
        const double f = NoteFrequency(note);
        const std::array<Partial, 2> partials { { { f, 0.5, length * 0.6 }, { 2.0 * f, 0.12, length * 0.3 } } };
        MixInto(pad, Strike(partials, length, 0.35), 0);
    }
    return pad;
}

// A small wooden knock: a few inharmonic resonances and a breath of noise.
Buffer Knock(std::mt19937& random, double pitch, double length)
{
    const std::array<Partial, 3> partials {
        { { pitch, 1.0, 0.012 }, { 2.2 * pitch, 0.5, 0.007 }, { 3.7 * pitch, 0.2, 0.004 } }
    };
    Buffer knock = Strike(partials, length, 0.0005);
    MixInto(knock, SweptNoise(random, 0.015, pitch * 2.5, pitch * 2.5, 0.8, 0.0005, 0.002), 0, 0.5);
    return knock;
}

// --- Control module sounds ----------------------------------------------

// A piece flipped over: a quick swish of card through air, ending in a tap.
Buffer TurnOver()
{
    std::mt19937 random(205);
    Buffer out = SweptNoise(random, 0.16, 700, 3500, 1.2, 0.03, 0.04);
    const std::array<Partial, 2> tap { { { 180, 0.5, 0.02 }, { 420, 0.25, 0.012 } } };
    MixInto(out, Strike(tap, 0.08, 0.001), Samples(0.095), 0.5);
    return out;
}

// The first join snap: one firm, woody click.
Buffer SnapA()
{
    std::mt19937 random(267);
    return Knock(random, 1050, 0.09);
}

// The second join snap: a brighter click-clack, two taps close together.
Buffer SnapB()
{
    std::mt19937 random(268);
    Buffer out = Knock(random, 1500, 0.07);
    MixInto(out, Knock(random, 1650, 0.07), Samples(0.045), 0.6);
    return out;
}

// --- WAVES folder ---------------------------------------------------------

// How busy the pour is at time t: a quick start, a steady stream, a tail of
// the last stragglers.
double PourDensity(double t)
{
    if (t < 0.15)
        return t / 0.15;
    if (t < 0.9)
        return 1.0;
    return std::max(0.0, 1.0 - (t - 0.9) / 0.8);
}

// Pieces poured from the box: hundreds of tiny card clicks over a rustle.
Buffer Pour()
{
    constexpr double kLength = 1.8;
    std::mt19937 random(1999);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Buffer out = SweptNoise(random, kLength, 500, 300, 0.8, 0.15, 0.6);
    for (float& s : out)
        s *= 0.25f;
    int placed = 0;
    while (placed < 240) {
        const double t = unit(random) * (kLength - 0.05);
        const double density = PourDensity(t);
        if (unit(random) > density)
            continue;
        const double pitch = 1200 + 3000 * unit(random);
        const double decay = 0.003 + 0.006 * unit(random);
        const std::array<Partial, 2> click { { { pitch, 1.0, decay }, { 2.3 * pitch, 0.4, decay * 0.5 } } };
        MixInto(out, Strike(click, decay * 6, 0.0003), Samples(t), (0.15 + 0.85 * unit(random)) * density * 0.35);
        ++placed;
    }
    return out;
}

// Leaving the game: a falling three-note chime.
Buffer Stop()
{
    Buffer out;
    const std::array<double, 3> notes { 79, 76, 72 }; // G5 E5 C5
    for (std::size_t i = 0; i < notes.size(); ++i)
        MixInto(out, Bell(notes[i], i + 1 == notes.size() ? 1.4 : 0.8, i + 1 == notes.size() ? 0.8 : 0.45),
                Samples(0.22 * i), i + 1 == notes.size() ? 1.0 : 0.8);
    return out;
}

// The splash: a rising arpeggio over a soft swelling chord.
Buffer Splash()
{
    const std::array<double, 7> arpeggio { 60, 64, 67, 72, 76, 79, 84 };
    const std::array<double, 3> chord { 48, 55, 64 };
    Buffer out = Pad(chord, 2.4);
    for (float& s : out)
        s *= 0.6f;
    for (std::size_t i = 0; i < arpeggio.size(); ++i)
        MixInto(out, Bell(arpeggio[i], 1.6, 0.7), Samples(0.09 * i), 0.55);
    return out;
}

// --- Completion tunes -----------------------------------------------------

// Scale steps above the key note for each figure; the last entry rings
// longest and lands together with a soft chord.
const std::array<std::vector<int>, 4>& Figures()
{
    static const std::array<std::vector<int>, 4> figures { {
        { 0, 4, 7, 12 },
        { 7, 4, 0, 7, 12 },
        { 0, 4, 7, 4, 12, 16 },
        { 0, 7, 12, 16, 19 },
    } };
    return figures;
}

Buffer Completion(int index)
{
    static constexpr std::array<int, 6> kKeys { 60, 62, 64, 65, 67, 69 }; // C D E F G A major
    const int key = kKeys[static_cast<std::size_t>(index) % kKeys.size()];
    const std::vector<int>& figure = Figures()[static_cast<std::size_t>(index / 6) % Figures().size()];
    const bool marimba = index % 2 == 1;
    const double step = 0.11 + 0.01 * (index % 3);
    Buffer out;
    for (std::size_t i = 0; i < figure.size(); ++i) {
        const bool last = i + 1 == figure.size();
        const double note = key + figure[i];
        const Buffer voice = marimba ? Marimba(note, last ? 1.2 : 0.6) : Bell(note, last ? 1.4 : 0.7, last ? 0.8 : 0.5);
        MixInto(out, voice, Samples(step * i), last ? 1.0 : 0.75);
    }
    // The closing chord under the last note: key note and fifth an octave down.
    const std::size_t end = Samples(step * (figure.size() - 1));
    MixInto(out, Bell(key - 12, 1.2, 0.7), end + Samples(0.01), 0.35);
    MixInto(out, Bell(key - 5, 1.2, 0.7), end + Samples(0.02), 0.3);
    return out;
}

Buffer Finished(Buffer b)
{
    Finish(b, kPeakLevel);
    return b;
}

std::optional<int> CompletionIndex(std::string_view name)
{
    constexpr std::string_view kPrefix = "completion-";
    if (!name.starts_with(kPrefix))
        return std::nullopt;
    name.remove_prefix(kPrefix.size());
    int index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc() || end != name.data() + name.size() || index < 0 || index > 999)
        return std::nullopt;
    return index;
}

} // namespace

const std::vector<NamedSound>& NamedSounds()
{
    static const std::vector<NamedSound> sounds {
        { "turnover", "waves/205.wav", "wave resource 205: a piece turned over" },
        { "snap-a", "waves/267.wav", "wave resource 267: pieces joined (first snap)" },
        { "snap-b", "waves/268.wav", "wave resource 268: pieces joined (second snap)" },
        { "pour", "WAVES/puzzfall.wav", "pieces poured on the table" },
        { "stop", "WAVES/Stop.wav", "leaving the game" },
        { "splash", "splash.wav", "the start-up program's splash" },
    };
    return sounds;
}

std::optional<Buffer> MakeSound(std::string_view name)
{
    static const std::array<std::pair<std::string_view, Buffer (*)()>, 6> recipes { {
        { "turnover", TurnOver },
        { "snap-a", SnapA },
        { "snap-b", SnapB },
        { "pour", Pour },
        { "stop", Stop },
        { "splash", Splash },
    } };
    for (const auto& [recipeName, make] : recipes)
        if (recipeName == name)
            return Finished(make());
    if (const std::optional<int> index = CompletionIndex(name))
        return MakeCompletion(*index);
    return std::nullopt;
}

Buffer MakeCompletion(int pictureIndex) { return Finished(Completion(pictureIndex)); }

std::string CompletionFileName(int pictureIndex)
{
    char name[16];
    std::snprintf(name, sizeof name, "Wave%03d.wav", pictureIndex);
    return name;
}

} // namespace wavsynth
