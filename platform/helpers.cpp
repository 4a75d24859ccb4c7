/*
 * Reads numbers, rounds and makes random numbers the same way on every platform. Rnd and Randomize
 * share one generator, which runs from a fixed seed until Randomize is first called.
 */
#include "platform/helpers.h"

#include <cmath>
#include <random>

namespace platform {

double Val(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    const int start = i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    int digits = 0;
    // Only ASCII digits count, so a digit from another script ends the number.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) { ++i; ++digits; }
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) { ++i; ++digits; }
    }
    // A sign or point with no digit, as in "-." or "abc", gives 0.
    if (digits == 0) return 0.0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

int64_t RoundHalfEven(double x) {
    return static_cast<int64_t>(std::nearbyint(x));  // default mode rounds halves to even
}

namespace {
std::mt19937& generator() {
    static std::mt19937 gen(12345u);
    return gen;
}
}  // namespace

void Randomize(double seed) {
    // A seed of 0.5 gives floor(500.0) = 500, so seeds that differ by less than 0.001, such as 0.5
    // and 0.5004, give the same sequence.
    generator().seed(static_cast<uint32_t>(static_cast<int64_t>(std::floor(seed * 1000.0))));
}

double Rnd() {
    // 32 random bits scaled to [0, 1): the same on every platform.
    return static_cast<double>(generator()()) / 4294967296.0;
}

}  // namespace platform
