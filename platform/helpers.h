#pragma once
// Small helpers of the original language's runtime.
#include <QString>
#include <cstdint>

namespace platform {

// Leading blanks skipped, then the decimal number that follows; 0 when none.
double Val(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour.
int64_t RoundHalfEven(double x);

// Uniform random numbers on [0, 1) from one fixed generator, so a seed gives
// the same sequence everywhere.
void Randomize(double seed);  // seeds the generator
double Rnd();

}  // namespace platform
