/* Public C interface of the Pelmor GPS signal-simulation library.
 * SPDX-License-Identifier: MIT
 */
#ifndef PELMOR_H
#define PELMOR_H

#if defined(_WIN32)
#  define PELMOR_CALL __cdecl
#  if defined(PELMOR_BUILDING_LIBRARY)
#    define PELMOR_PUBLIC
#  else
#    define PELMOR_PUBLIC __declspec(dllimport)
#  endif
#else
#  define PELMOR_CALL
#  if defined(PELMOR_BUILDING_LIBRARY)
#    define PELMOR_PUBLIC __attribute__((visibility("default")))
#  else
#    define PELMOR_PUBLIC
#  endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Runs the scenario described by the settings file at settingsPath (zero-terminated, in the
 *  ANSI code page on Windows). Returns 0 on success, else the failure code (the README lists
 *  every case): 5 bad almanac or ephemeris data, 7 too few trajectory fixes or an unexpected
 *  failure, 8 a file cannot be opened, is not named, is not a regular file, would overwrite
 *  another file of the run or cannot be written completely, or a setting is refused. On
 *  failure a line "got exception: TEXT with code N" ("Got unknown exception" for an
 *  unexpected failure) is printed on standard output and the text is kept for
 *  getZelErrorText. The run is done on the caller's thread; runs on different threads at the
 *  same time are independent of each other. Numbers are read and written with a decimal
 *  point whatever locale the host has set. */
PELMOR_PUBLIC int PELMOR_CALL pelmor_go(const char* settingsPath);

/** Copies a failure text (at most 255 characters and a terminating zero) into buffer, which
 *  must hold at least 256 bytes; returns its length. The calling thread gets its own standing
 *  failure; a thread without one gets the latest standing failure in the process (texts are
 *  kept for at most 64 threads at once). A failure stands until its thread starts another
 *  run, so a run on another thread never empties it. The text is empty (0 is returned) when
 *  no failure stands: before any run, and on one thread after a successful run. */
PELMOR_PUBLIC int PELMOR_CALL getZelErrorText(char* buffer);

/** Converts a calendar date and time, given in a zone utcOffsetHours east of UTC and with
 *  leapSeconds GPS-UTC, to GPS week (since 1980-01-06, not rolled over) and seconds of
 *  week. */
PELMOR_PUBLIC void PELMOR_CALL toGPSTime(int day,
                                         int month,
                                         int year,
                                         int hour,
                                         int minute,
                                         double second,
                                         double utcOffsetHours,
                                         int leapSeconds,
                                         unsigned int* week,
                                         double* secondsOfWeek);

#ifdef __cplusplus
}
#endif

#endif /* PELMOR_H */
