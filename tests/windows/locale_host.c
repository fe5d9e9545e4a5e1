/* A host that sets its locale before it runs scenarios, as GUI programs do: loads the DLL, calls
 * setlocale(LC_ALL, LOCALE) and pelmor_go on each settings file, and ends 0 when the locale is
 * set, writes numbers with a decimal comma (for any locale but "C") and every run ends 0.
 *   locale_host.exe pelmor.dll LOCALE settings.txt...
 * SPDX-License-Identifier: MIT
 */
#include <locale.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

typedef int(__cdecl* GoFn)(const char*);

int main(int argc, char** argv)
{
    HMODULE dll;
    GoFn go;
    const char* set;
    int failed = 0;
    if (argc < 4) {
        printf("usage: locale_host.exe pelmor.dll LOCALE settings.txt...\n");
        return 2;
    }
    dll = LoadLibraryA(argv[1]);
    go = dll != NULL ? (GoFn)(void (*)(void))GetProcAddress(dll, "pelmor_go") : NULL;
    if (go == NULL) {
        printf("cannot load %s\n", argv[1]);
        return 1;
    }
    set = setlocale(LC_ALL, argv[2]);
    if (set == NULL) {
        printf("locale %s not known\n", argv[2]);
        return 1;
    }
    if (strcmp(argv[2], "C") != 0 && strcmp(localeconv()->decimal_point, ",") != 0) {
        printf("locale %s has the decimal point \"%s\", not a comma\n", set,
               localeconv()->decimal_point);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        int rc = go(argv[i]);
        if (rc != 0) {
            printf("%s in locale %s ended %d\n", argv[i], set, rc);
            failed = 1;
        }
    }
    return failed;
}
