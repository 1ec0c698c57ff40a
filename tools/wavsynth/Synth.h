#pragma once
// A few plain synthesis pieces, enough for the game's short sounds: decaying
// partials (bells, marimba, wooden knocks), filtered noise (paper and card),
// and mixing into one mono buffer. Every random choice comes from a seeded
// generator so that a build always writes the same files.

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace wavsynth {

inline constexpr int kSampleRate = 22050;

using Buffer = std::vector<float>;

// One sine partial: frequency in Hz, peak amplitude, and the time in seconds
// in which it falls to 1/e of that.
struct Partial {
    double frequency;
    double amplitude;
    double decay;
};

// A struck sound made of decaying partials, with a short linear attack so
// that it starts without a click. Length in seconds.
Buffer Strike(std::span<const Partial> partials, double length, double attack = 0.003);

// White noise through a two-pole band-pass whose centre moves linearly from
// `fromHz` to `toHz` over the length, shaped by a rise and an exponential
// fall (both in seconds).
Buffer SweptNoise(std::mt19937& random, double length, double fromHz, double toHz, double q, double rise, double fall);

// A MIDI note number (69 = A 440 Hz) as a frequency.
double NoteFrequency(double note);

// Adds `source` times `gain` into `target` from sample `offset` on, growing
// the target when the source runs past its end.
void MixInto(Buffer& target, const Buffer& source, std::size_t offset, double gain = 1.0);

// Seconds as a sample count at the library's sample rate.
std::size_t Samples(double seconds);

// Scales the buffer so its largest magnitude is `peak`, removes any DC
// offset first, and fades in over 4 ms and out over the last quarter (at
// most 0.3 s) so that playback starts and ends in silence.
void Finish(Buffer& buffer, double peak);

// Largest magnitude in the buffer.
double Peak(std::span<const float> buffer);

} // namespace wavsynth
