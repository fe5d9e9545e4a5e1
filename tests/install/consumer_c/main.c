/* A C program built against an installed library found through pkg-config.
 * SPDX-License-Identifier: MIT
 */
#include <stdio.h>

#include <pelmor.h>

int main(void)
{
    char text[256] = "not written";
    unsigned int week = 0;
    double seconds = -1.0;
    int length = getZelErrorText(text);
    if (length != 0 || text[0] != '\0') {
        printf("getZelErrorText before any run: %d \"%s\"\n", length, text);
        return 1;
    }
    /* 2006-01-01 00:00:00 UTC is the start of GPS week 1356; GPS-UTC was 14 s then. */
    toGPSTime(1, 1, 2006, 0, 0, 0.0, 0.0, 14, &week, &seconds);
    if (week != 1356u || seconds != 14.0) {
        printf("toGPSTime: week %u, %.9f s\n", week, seconds);
        return 1;
    }
    printf("C consumer ok: week %u, %.1f s\n", week, seconds);
    return 0;
}
