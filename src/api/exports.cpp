// The library's exported C entry points: run a scenario, fetch the last failure, GPS time.
// SPDX-License-Identifier: MIT
#include "navmath/calendar.h"
#include "pelmor.h"
#include "scenario/pelmor_exception.h"
#include "scenario/scenario_run.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Text of the last failure; empty after a successful run.
char lastErrorText[256] = {0};

}  // namespace

extern "C" int PELMOR_CALL pelmor_go(const char* settingsPath)
{
    lastErrorText[0] = '\0';
    try {
        pelmor::runScenario(std::string(settingsPath != nullptr ? settingsPath : ""));
        return 0;
    } catch (const pelmor::PelmorException& e) {
        const std::string text = e.getText();
        std::printf("got exception: %s with code %d\n", text.c_str(), e.getCode());
        std::fflush(stdout);
        std::strncpy(lastErrorText, text.c_str(), 255);
        lastErrorText[255] = '\0';
        return e.getCode();
    } catch (...) {
        // The troposphere's plain-text throws, ALGLIB's errors and allocation failures.
        std::printf("Got unknown exception\n");
        std::fflush(stdout);
        std::strcpy(lastErrorText, "Unknown exception!");
        return 7;
    }
}

extern "C" int PELMOR_CALL getZelErrorText(char* buffer)
{
    if (buffer == nullptr) {
        return 0;
    }
    std::strcpy(buffer, lastErrorText);
    return static_cast<int>(std::strlen(buffer));
}

extern "C" void PELMOR_CALL toGPSTime(int day,
                                      int month,
                                      int year,
                                      int hour,
                                      int minute,
                                      double second,
                                      double utcOffsetHours,
                                      int leapSeconds,
                                      unsigned int* week,
                                      double* secondsOfWeek)
{
    pelmor::toGPSTime(day, month, year, hour, minute, second, utcOffsetHours, leapSeconds, week,
                      secondsOfWeek);
}
