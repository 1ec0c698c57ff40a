#pragma once
// Seeded value noise: the grain of every generated material. The same seed
// and coordinates give the same value on every machine (integer hashing, no
// library random numbers).

#include <cstdint>

namespace texgen {

// A hash of a lattice point to [0, 1).
double LatticeValue(std::int32_t x, std::int32_t y, std::uint32_t seed);

// Smoothly interpolated lattice noise in [0, 1), one lattice cell per unit.
double ValueNoise(double x, double y, std::uint32_t seed);

// Several octaves of value noise, each twice the frequency and `gain` times
// the weight of the one before, normalised to [0, 1).
double Fractal(double x, double y, std::uint32_t seed, int octaves, double gain = 0.5);

} // namespace texgen
