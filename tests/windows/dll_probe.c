/* Loads the DLL at run time, finds the exports by name and by ordinal and checks the failure
 * codes and texts a host sees. Prints "N passed, N failed".
 * SPDX-License-Identifier: MIT
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef int(__cdecl* GoFn)(const char*);
typedef int(__cdecl* TextFn)(char*);
typedef void(__cdecl* GpsTimeFn)(int, int, int, int, int, double, double, int, unsigned int*, double*);

static int passed = 0;
static int failed = 0;

static void check(int ok, const char* what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("FAILED: %s\n", what);
    }
}

int main(int argc, char** argv)
{
    HMODULE dll = LoadLibraryA(argc > 1 ? argv[1] : "pelmor.dll");
    GoFn go;
    TextFn text;
    GpsTimeFn gps;
    char buf[256];
    unsigned int week = 0;
    double sow = -1.0;
    if (dll == NULL) {
        printf("cannot load the DLL\n0 passed, 1 failed\n");
        return 1;
    }
    go = (GoFn)(void (*)(void))GetProcAddress(dll, "pelmor_go");
    text = (TextFn)(void (*)(void))GetProcAddress(dll, "getZelErrorText");
    gps = (GpsTimeFn)(void (*)(void))GetProcAddress(dll, "toGPSTime");
    check(go != NULL && text != NULL && gps != NULL, "exports by name");
    check((TextFn)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(1)) == text, "ordinal 1 is getZelErrorText");
    check((GoFn)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(2)) == go, "ordinal 2 is pelmor_go");
    check((GpsTimeFn)(void (*)(void))GetProcAddress(dll, MAKEINTRESOURCEA(3)) == gps, "ordinal 3 is toGPSTime");
    if (go == NULL || text == NULL || gps == NULL) {
        printf("%d passed, %d failed\n", passed, failed);
        return 1;
    }

    check(text(buf) == 0 && buf[0] == '\0', "empty text before any run");
    check(go("no such settings file.txt") == 8, "missing settings file gives 8");
    check(text(buf) == 30 && strcmp(buf, "Error attempting to open file.") == 0,
          "missing settings file text");

    /* 1 January 2006 00:00:00 UTC with 14 leap seconds: week 1356, 14 s. */
    gps(1, 1, 2006, 0, 0, 0.0, 0.0, 14, &week, &sow);
    check(week == 1356 && sow == 14.0, "toGPSTime 2006-01-01");

    for (int i = 2; i + 2 < argc; i += 3) {
        /* Further arguments: settings file, expected code, expected text. */
        int want = atoi(argv[i + 1]);
        int rc = go(argv[i]);
        text(buf);
        check(rc == want, argv[i]);
        check(strcmp(buf, argv[i + 2]) == 0, argv[i + 2]);
        if (rc != want || strcmp(buf, argv[i + 2]) != 0) {
            printf("  got code %d text \"%s\"\n", rc, buf);
        }
    }
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
