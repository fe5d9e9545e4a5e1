// Writes the "C" locale's number text of this build (std::to_chars and std::from_chars of its
// libstdc++) for many doubles and texts to a file; scripts/windows.sh builds it for Linux and for
// Windows and wants the two files equal, as the DLL's output files must be equal to Linux's.
// (The Linux build's own tests hold the text against glibc's snprintf and strtod.)
// SPDX-License-Identifier: MIT
#include "platform/c_numbers.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<double> sample()
{
    std::vector<double> v = {0.0,       -0.0,         0.5,           2.5,  -2.5,   0.125,
                             1e-7,      5e-7,         1e16,          1e22, 1e300,  1e-300,
                             4e-320,    999.995,      9.9995,        1e6,  1e-5,   37.4275,
                             -122.1697, 4294967295.0, 604799.999999, 30.0, 1000.0, 2800.0};
    v.push_back(std::numeric_limits<double>::max());
    v.push_back(std::numeric_limits<double>::denorm_min());
    v.push_back(std::numeric_limits<double>::infinity());
    v.push_back(-std::numeric_limits<double>::infinity());
    v.push_back(std::numeric_limits<double>::quiet_NaN());
    std::mt19937_64 bits(20270104);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t b = bits();
        double d = 0;
        std::memcpy(&d, &b, sizeof d);
        v.push_back(d);
    }
    // mt19937_64's numbers are the same everywhere, the distributions' are not: plain remainders.
    std::mt19937_64 gen(34);
    for (int i = 0; i < 20000; ++i) {
        // Exact powers of ten and one division or product: the same double on both systems,
        // which std::pow need not give.
        const int e = static_cast<int>(gen() % 21) - 12;
        double power = 1.0;
        for (int k = 0; k < std::abs(e); ++k) {
            power *= 10.0;
        }
        const auto m = static_cast<double>(static_cast<long long>(gen() % 199999999) - 99999999);
        v.push_back(e < 0 ? m / power : m * power);
    }
    return v;
}

void put(std::FILE* out, const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
}

std::string bitsOf(double d)
{
    std::uint64_t b = 0;
    std::memcpy(&b, &d, sizeof b);
    return pelmor::formatC("%llx", static_cast<unsigned long long>(b));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: c_numbers_probe OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        return 1;
    }
    const char* const FORMATS[] = {"%f",    "%.12g", "%3.15g", "%5.5g", "%.2f",  "%10.5f",
                                   "%3.2f", "%.0f",  "%.9f",   "%g",    "%.17g", "%e"};
    const std::vector<double> values = sample();
    for (const char* format : FORMATS) {
        for (const double v : values) {
            const std::string text = pelmor::formatC(format, v);
            char* end = nullptr;
            const double back = pelmor::strtodC(text.c_str(), &end);
            const float backFloat = pelmor::strtofC(text.c_str(), nullptr);
            put(out, text + " " + bitsOf(back) + " " + bitsOf(static_cast<double>(backFloat)) + " "
                         + std::to_string(end - text.c_str()));
        }
    }
    // Decimal texts of many lengths and exponents, where correct rounding is hard.
    std::mt19937_64 gen(1234);
    for (int i = 0; i < 50000; ++i) {
        std::string text = i % 2 == 0 ? "-" : "";
        const int n = static_cast<int>(gen() % 24) + 1;
        for (int k = 0; k < n; ++k) {
            text += static_cast<char>('0' + gen() % 10);
        }
        text += "e" + std::to_string(static_cast<int>(gen() % 641) - 330);
        put(out, text + " " + bitsOf(pelmor::strtodC(text.c_str(), nullptr)));
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
