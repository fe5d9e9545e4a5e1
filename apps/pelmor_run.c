/* Command-line host: runs one scenario settings file through the library.
 * SPDX-License-Identifier: MIT
 */
#include <stdio.h>
#include <string.h>

#include "pelmor.h"

/* Passes its single argument, the settings path, to pelmor_go and returns that call's code as the
   exit status. A help request prints the usage on standard output with status 0, while a wrong
   argument count prints it on standard error and returns 2. */
static void printUsage(FILE* out)
{
    fputs("usage: pelmor-run SETTINGS_FILE\n"
          "\n"
          "Runs the GPS scenario described by SETTINGS_FILE (lines of key = value) and writes\n"
          "the measurement, AGPS and ephemeris CSV files that it names.\n"
          "Exit status: 0 on success, else the library's failure code (5 bad almanac or\n"
          "ephemeris data, 7 too few trajectory fixes or an unexpected failure, 8 a file that\n"
          "cannot be opened or written); the failure text is printed on standard error.\n",
          out);
}

int main(int argc, char** argv)
{
    char text[256];
    int rc;
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return 0;
    }
    if (argc != 2) {
        printUsage(stderr);
        return 2;
    }
    rc = pelmor_go(argv[1]);
    if (rc != 0) {
        /* The text is fetched on the thread that made the run, so it belongs to this failure. */
        getZelErrorText(text);
        fprintf(stderr, "pelmor-run: %s (code %d)\n", text, rc);
    }
    return rc;
}
