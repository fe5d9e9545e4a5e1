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

/** Runs the scenario described by the settings file at settingsPath (zero-terminated).
 *  Returns 0 on success, else the failure code: 5 bad almanac or ephemeris data,
 *  7 too few trajectory fixes or an unexpected failure, 8 a file cannot be opened or is
 *  not named. On failure a line "got exception: TEXT with code N" is printed on standard
 *  output and the text is kept for getZelErrorText. The run is done on the caller's thread;
 *  runs on different threads at the same time are independent of each other. */
PELMOR_PUBLIC int PELMOR_CALL pelmor_go(const char* settingsPath);

/** Copies the text of the latest failure in the process (at most 255 characters and a
 *  terminating zero) into buffer, which must hold at least 256 bytes; returns its length.
 *  Any thread may call it. A failure stands until its thread starts another run, so a run
 *  on another thread never empties it. The text is empty (0 is returned) when no failure
 *  stands: before any run, and on one thread after a successful run. */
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
