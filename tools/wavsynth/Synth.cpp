/*
 * Builds sounds as float sample buffers, from sums of decaying sines or from filtered noise,
 * layers them and brings the result to a set level. Strike and SweptNoise each return a new
 * buffer, MixInto adds one buffer into another at a sample offset, and Finish works in place.
 * Levels are not limited along the way, so overlapping layers may pass 1.0 until Finish rescales
 * the sum. Finish therefore belongs after the last mix. The one state carried between calls is the
 * caller's random generator, so the order of SweptNoise calls affects the noise each one gets.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace wavsynth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Gain of a linear attack followed by nothing: 0 at the start, 1 after `attack`.
double AttackGain(double t, double attack) { return attack > 0 && t < attack ? t / attack : 1.0; }

// A resonant band-pass (RBJ cookbook, constant 0 dB peak gain) whose
// coefficients are recomputed as its centre moves.
class BandPass {
public:
    // A higher q gives a narrower band. It divides in Step, so it must not be zero.
    explicit BandPass(double q) : q_(q) {}

    // Filters one sample using the last two inputs and outputs, so samples must arrive in order
    // and each sound needs its own filter.
    float Step(float in, double centreHz)
    {
        // The upper limit is 9922.5 Hz, short of the 11025 Hz half rate where sin(w), and with it
        // the pass band, would shrink to nothing.
        const double w = kTwoPi * std::clamp(centreHz, 20.0, kSampleRate * 0.45) / kSampleRate;
        const double alpha = std::sin(w) / (2.0 * q_);
        const double a0 = 1.0 + alpha;
        const double b0 = alpha / a0, b2 = -alpha / a0;
        const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
        // The previous input has no term here because its coefficient is zero in this band-pass.
        const double out = b0 * in + b2 * x2_ - a1 * y1_ - a2 * y2_;
        x2_ = x1_;
        x1_ = in;
        y2_ = y1_;
        y1_ = out;
        return static_cast<float>(out);
    }

private:
    double q_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

} // namespace

std::size_t Samples(double seconds)
{
    return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kSampleRate)));
}

// Twelve notes double the frequency: 81 gives 880 Hz and 57 gives 220 Hz. Fractions give pitches
// in between.
double NoteFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

Buffer Strike(std::span<const Partial> partials, double length, double attack)
{
    Buffer out(Samples(length), 0.0f);
    for (const Partial& p : partials) {
        if (p.frequency >= kSampleRate / 2.0)
            continue; // would alias
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The decay already runs during the attack, so a partial peaks slightly below its
            // amplitude.
            const double envelope = AttackGain(t, attack) * std::exp(-t / p.decay);
            out[i] += static_cast<float>(p.amplitude * envelope * std::sin(kTwoPi * p.frequency * t));
        }
    }
    return out;
}

Buffer SweptNoise(std::mt19937& random, double length, double fromHz, double toHz, double q, double rise, double fall)
{
    std::uniform_real_distribution<float> white(-1.0f, 1.0f);
    BandPass filter(q);
    Buffer out(Samples(length), 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double centre = fromHz + (toHz - fromHz) * (t / length);
        const double envelope = t < rise ? t / rise : std::exp(-(t - rise) / fall);
        out[i] = static_cast<float>(envelope * filter.Step(white(random), centre));
    }
    return out;
}

void MixInto(Buffer& target, const Buffer& source, std::size_t offset, double gain)
{
    // A target of 100 samples with a source of 50 at offset 80 grows to 130; the new samples start
    // silent.
    if (target.size() < offset + source.size())
        target.resize(offset + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i)
        target[offset + i] += static_cast<float>(gain * source[i]);
}

double Peak(std::span<const float> buffer)
{
    double peak = 0;
    for (float s : buffer)
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    return peak;
}

void Finish(Buffer& buffer, double peak)
{
    if (buffer.empty())
        return;
    // The 0.0 start value makes the sum run in double, which keeps long buffers accurate.
    const double mean = std::accumulate(buffer.begin(), buffer.end(), 0.0) / buffer.size();
    for (float& s : buffer)
        s = static_cast<float>(s - mean);
    // A short fade-in against a click, a longer one out so that any note
    // still ringing at the end dies away instead of stopping dead.
    const std::size_t fadeIn = std::min(Samples(0.004), buffer.size() / 2);
    for (std::size_t i = 0; i < fadeIn; ++i)
        buffer[i] *= static_cast<float>(i) / static_cast<float>(fadeIn);
    // One second has 22050 samples, so the quarter, 5512, wins over 6615.
    const std::size_t fadeOut = std::min(Samples(0.3), buffer.size() / 4);
    for (std::size_t i = 0; i < fadeOut; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fadeOut); // 0 at the very end
        buffer[buffer.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * x));
    }
    // Measured after the offset and fades have changed the samples, so that the final scaling hits
    // the requested peak. A silent buffer is left alone to avoid dividing by zero.
    const double current = Peak(buffer);
    if (current > 0) {
        const float scale = static_cast<float>(peak / current);
        for (float& s : buffer)
            s *= scale;
    }
}

} // namespace wavsynth
