// The device's C runtime where it differs from the host's: rand() draws from
// the device's 15-bit generator, one sequence per process, the same on every
// start until srand() is called. It replaces the host's rand() and srand() in
// every program that links this layer.
#pragma once

#include <cstdlib>

// The device's RAND_MAX (the host's <cstdlib> names its own).
inline constexpr int device_rand_max = 0x7FFF;
