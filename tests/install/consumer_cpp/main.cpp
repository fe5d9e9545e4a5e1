// A C++ program built against an installed library found through find_package(Pelmor CONFIG).
// SPDX-License-Identifier: MIT
#include <cstring>
#include <iostream>
#include <pelmor.h>

int main()
{
    char text[256] = "not written";
    const int length = getZelErrorText(text);
    if (length != 0 || std::strlen(text) != 0) {
        std::cout << "getZelErrorText before any run: " << length << " \"" << text << "\"\n";
        return 1;
    }
    // 2006-01-01 00:00:00 UTC is the start of GPS week 1356; GPS-UTC was 14 s then.
    unsigned int week = 0;
    double seconds = -1.0;
    toGPSTime(1, 1, 2006, 0, 0, 0.0, 0.0, 14, &week, &seconds);
    if (week != 1356u || seconds != 14.0) {
        std::cout << "toGPSTime: week " << week << ", " << seconds << " s\n";
        return 1;
    }
    std::cout << "C++ consumer ok: week " << week << ", " << seconds << " s\n";
    return 0;
}
