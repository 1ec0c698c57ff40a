/*
 * Hashes integer lattice points to fractions, blends the four around a position with eased
 * weights, and sums octaves of that blend into fractal noise.
 */
#include "Noise.h"

#include <cmath>

namespace texgen {
namespace {

double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

double Lerp(double a, double b, double t) { return a + (b - a) * t; }

} // namespace

double LatticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B9u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // Only the top 24 bits are kept, so the largest result is 16777215/16777216 and 1.0 cannot
    // occur.
    return (h >> 8) / 16777216.0;
}

double ValueNoise(double x, double y, std::uint32_t seed)
{
    // Flooring keeps negative positions continuous: -0.25 gives cell -1 and offset 0.75, where a
    // plain cast would give cell 0.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy);
    const double top = Lerp(LatticeValue(ix, iy, seed), LatticeValue(ix + 1, iy, seed), tx);
    const double bottom = Lerp(LatticeValue(ix, iy + 1, seed), LatticeValue(ix + 1, iy + 1, seed), tx);
    return Lerp(top, bottom, ty);
}

double Fractal(double x, double y, std::uint32_t seed, int octaves, double gain)
{
    double sum = 0, weight = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * ValueNoise(x * frequency, y * frequency, seed + static_cast<std::uint32_t>(i) * 101u);
        total += weight;
        weight *= gain;
        frequency *= 2;
    }
    // octaves must be at least 1, or total stays 0; a gain of 0.5 over three octaves divides by
    // 1.75.
    return sum / total;
}

} // namespace texgen
