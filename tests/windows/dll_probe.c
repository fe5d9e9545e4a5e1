/* Loads the DLL at run time, finds the exports by name and by ordinal and checks the failure
 * codes and texts a host sees, also with failures on two threads at once. Prints "N passed,
 * N failed".
 * SPDX-License-Identifier: MIT
 */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef int(__cdecl* GoFn)(const char*);
typedef int(__cdecl* TextFn)(char*);
typedef void(__cdecl* GpsTimeFn)(int, int, int, int, int, double, double, int, unsigned int*, double*);

static int passed = 0;
static int failed = 0;

/* One of two threads that fail over and over at once: each read after its own failure must be
 * its own failure text, whole. */
struct Failer
{
    GoFn go;
    TextFn text;
    const char* settings;
    int code;
    const char* own;
    int wrong;
};

static DWORD WINAPI failRepeatedly(LPVOID arg)
{
    struct Failer* f = (struct Failer*)arg;
    char buf[256];
    for (int i = 0; i < 200; ++i) {
        int rc = f->go(f->settings);
        f->text(buf);
        if (rc != f->code || strcmp(buf, f->own) != 0) {
            ++f->wrong;
        }
    }
    return 0;
}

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
    if (argc >= 8) {
        /* The first two failures of the arguments, on two threads at once; their lines go to NUL. */
        struct Failer f[2] = {
            {go, text, argv[2], atoi(argv[3]), argv[4], 0},
            {go, text, argv[5], atoi(argv[6]), argv[7], 0},
        };
        HANDLE threads[2];
        int saved;
        int nul;
        fflush(stdout);
        saved = _dup(_fileno(stdout));
        nul = _open("NUL", _O_WRONLY);
        _dup2(nul, _fileno(stdout));
        threads[0] = CreateThread(NULL, 0, failRepeatedly, &f[0], 0, NULL);
        threads[1] = CreateThread(NULL, 0, failRepeatedly, &f[1], 0, NULL);
        WaitForMultipleObjects(2, threads, TRUE, INFINITE);
        CloseHandle(threads[0]);
        CloseHandle(threads[1]);
        fflush(stdout);
        _dup2(saved, _fileno(stdout));
        _close(nul);
        _close(saved);
        check(f[0].wrong == 0 && f[1].wrong == 0, "failures on two threads at once");
    }
    printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
