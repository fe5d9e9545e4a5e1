// Fixed-point and integer decimal text identical to printf's, for the hot output rows.
// SPDX-License-Identifier: MIT
#include "scenario/number_format.h"

#include "platform/c_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace pelmor {

namespace {

constexpr double SCALE[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// Beyond this the scaled value is no longer an exact integer plus an exact fraction.
constexpr double FAST_LIMIT = 4503599627370496.0;  // 2^52

constexpr char DIGIT_PAIRS[] =
    "00010203040506070809"
    "10111213141516171819"
    "20212223242526272829"
    "30313233343536373839"
    "40414243444546474849"
    "50515253545556575859"
    "60616263646566676869"
    "70717273747576777879"
    "80818283848586878889"
    "90919293949596979899";

constexpr char SPACES[] = "                ";  // FIXED_MAX_WIDTH of them

void putPair(char* at, unsigned v)
{
    std::memcpy(at, DIGIT_PAIRS + 2 * v, 2);
}

// Writes the digits of n (no leading zeros) ending just before end; returns the first.
template <typename U>
char* wholeDigitsBefore(char* end, U n)
{
    while (n >= 10000u) {
        const U q = n / 10000u;
        const auto r = static_cast<unsigned>(n - q * 10000u);
        end -= 4;
        putPair(end, r / 100u);
        putPair(end + 2, r % 100u);
        n = q;
    }
    auto m = static_cast<unsigned>(n);
    if (m >= 100u) {
        end -= 2;
        putPair(end, m % 100u);
        m /= 100u;
    }
    if (m >= 10u) {
        end -= 2;
        putPair(end, m);
    } else {
        *--end = static_cast<char>('0' + m);
    }
    return end;
}

// The fixed-point text of the rounded scaled value n (below 2^52), built backwards in a scratch
// buffer and moved out with fixed-size copies; the divisions by the constant 10^P compile to
// multiplications.
template <int P>
char* fixedText(char* out, std::uint64_t n, bool negative, int width)
{
    constexpr auto UNIT = static_cast<std::uint64_t>(SCALE[P]);
    constexpr std::size_t COPY = 32;  // longest fast-path text: sign, 16 digits, point, 9
    char scratch[2 * COPY] = {};
    char* const end = scratch + COPY;
    char* p = end;
    if (P > 0) {
        auto fraction = static_cast<std::uint32_t>(n % UNIT);
        for (int k = 0; k + 1 < P; k += 2) {
            p -= 2;
            putPair(p, fraction % 100u);
            fraction /= 100u;
        }
        if (P % 2 == 1) {
            *--p = static_cast<char>('0' + fraction);
        }
        *--p = '.';
    }
    const std::uint64_t whole = n / UNIT;
    p = whole <= 0xFFFFFFFFu ? wholeDigitsBefore(p, static_cast<std::uint32_t>(whole))
                             : wholeDigitsBefore(p, whole);
    if (negative) {
        *--p = '-';
    }
    const auto length = static_cast<int>(end - p);
    const int pad = width > length ? width - length : 0;
    std::memcpy(out, SPACES, sizeof SPACES - 1);
    std::memcpy(out + pad, p, COPY);
    return out + pad + length;
}

char* formatWithLibrary(char* out, double v, int width, int precision)
{
    const int n = snprintfC(out, FIXED_TEXT_ROOM, "%*.*f", width, precision, v);
    return out + (n > 0 ? n : 0);
}

}  // namespace

char* formatFixed(char* out, double v, int width, int precision)
{
    if (precision < 0 || precision > FIXED_MAX_PRECISION || width < 0 || width > FIXED_MAX_WIDTH
        || !std::isfinite(v)) {
        return formatWithLibrary(out, v, width < 0 ? 0 : width, precision < 0 ? 0 : precision);
    }
    const bool negative = std::signbit(v);
    const double y = std::fabs(v) * SCALE[precision];
    if (!(y < FAST_LIMIT)) {
        return formatWithLibrary(out, v, width, precision);
    }
    // y is the exact scaled value up to one rounding of the product, less than half an ulp of
    // y. Below 2^52 the fraction of y and the half are multiples of that ulp, so unless the
    // fraction is exactly a half the exact value lies on the same side of the half as y does.
    // Truncation is the floor here: y is not negative.
    const auto whole = static_cast<std::uint64_t>(y);
    const double frac = y - static_cast<double>(whole);
    if (frac == 0.5) {
        return formatWithLibrary(out, v, width, precision);
    }
    const std::uint64_t n = whole + (frac > 0.5 ? 1u : 0u);
    switch (precision) {
        case 0:
            return fixedText<0>(out, n, negative, width);
        case 1:
            return fixedText<1>(out, n, negative, width);
        case 2:
            return fixedText<2>(out, n, negative, width);
        case 3:
            return fixedText<3>(out, n, negative, width);
        case 4:
            return fixedText<4>(out, n, negative, width);
        case 5:
            return fixedText<5>(out, n, negative, width);
        case 6:
            return fixedText<6>(out, n, negative, width);
        case 7:
            return fixedText<7>(out, n, negative, width);
        case 8:
            return fixedText<8>(out, n, negative, width);
        default:
            return fixedText<9>(out, n, negative, width);
    }
}

char* formatInteger(char* out, long v)
{
    return std::to_chars(out, out + 21, v).ptr;
}

}  // namespace pelmor
