#pragma once
// Energy of a sound by frequency band, for judging how harsh it is.
#include <cmath>
#include <complex>
#include <vector>

namespace spectrum {

// Power per bin of the whole sound (zero-padded to a power of two) at the given rate.
struct Power {
    double binHz = 0;
    std::vector<double> bins;
    double between(double lowHz, double highHz) const {
        double sum = 0;
        for (size_t k = 0; k < bins.size(); ++k)
            if (k * binHz >= lowHz && k * binHz < highHz) sum += bins[k];
        return sum;
    }
};

inline Power power(const std::vector<double>& samples, int rate) {
    size_t n = 1;
    while (n < samples.size()) n <<= 1;
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < samples.size(); ++i) a[i] = samples[i];
    for (size_t i = 1, j = 0; i < n; ++i) {  // bit-reversed order
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1;
            for (size_t k = 0; k < len / 2; ++k, wk *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    Power p;
    p.binHz = double(rate) / double(n);
    for (size_t k = 0; k <= n / 2; ++k) p.bins.push_back(std::norm(a[k]));
    return p;
}

}  // namespace spectrum
