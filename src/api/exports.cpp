// The library's exported C entry points: run a scenario, fetch the last failure, GPS time.
// SPDX-License-Identifier: MIT
#include "navmath/calendar.h"
#include "pelmor.h"
#include "scenario/pelmor_exception.h"
#include "scenario/scenario_run.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Failure texts, process-wide and under one lock. Each thread has at most one standing failure:
// that of its last run, when that run failed; its next run withdraws it. getZelErrorText gives
// the calling thread its own standing failure, else the latest one of any thread (a host may
// read it from a thread that ran nothing). So a success on another thread never empties the
// text a failed run left, and on one thread the text is empty after a successful run, as ever.
struct StandingFailure
{
    std::uint64_t thread;
    std::uint64_t order;  // later failures have larger numbers
    char text[256];
};

// Fixed storage, so that keeping the text of an allocation failure needs no allocation. When
// more threads than this hold a failure, the oldest one is dropped.
constexpr int MAX_STANDING = 64;

std::mutex failureMutex;
StandingFailure standing[MAX_STANDING];
int standingCount = 0;
std::uint64_t failuresSeen = 0;

// A number of the calling thread, never reused in the process; call with the lock held.
std::uint64_t callingThread()
{
    static std::uint64_t threadsSeen = 0;
    thread_local std::uint64_t id = 0;
    if (id == 0) {
        id = ++threadsSeen;
    }
    return id;
}

void withdrawOwnFailure()
{
    const std::lock_guard<std::mutex> lock(failureMutex);
    const std::uint64_t self = callingThread();
    for (int i = 0; i < standingCount; ++i) {
        if (standing[i].thread == self) {
            standing[i] = standing[--standingCount];
            return;
        }
    }
}

void keepFailureText(const char* text)
{
    const std::lock_guard<std::mutex> lock(failureMutex);
    int slot = standingCount;
    if (slot == MAX_STANDING) {
        slot = 0;
        for (int i = 1; i < standingCount; ++i) {
            if (standing[i].order < standing[slot].order) {
                slot = i;
            }
        }
    } else {
        ++standingCount;
    }
    StandingFailure& f = standing[slot];
    f.thread = callingThread();
    f.order = ++failuresSeen;
    std::strncpy(f.text, text, 255);
    f.text[255] = '\0';
}

}  // namespace

extern "C" int PELMOR_CALL pelmor_go(const char* settingsPath)
{
    withdrawOwnFailure();
    try {
        pelmor::runScenario(std::string(settingsPath != nullptr ? settingsPath : ""));
        return 0;
    } catch (const pelmor::PelmorException& e) {
        const std::string text = e.getText();
        std::printf("got exception: %s with code %d\n", text.c_str(), e.getCode());
        std::fflush(stdout);
        keepFailureText(text.c_str());
        return e.getCode();
    } catch (...) {
        // The troposphere's plain-text throws, ALGLIB's errors and allocation failures.
        std::printf("Got unknown exception\n");
        std::fflush(stdout);
        keepFailureText("Unknown exception!");
        return 7;
    }
}

extern "C" int PELMOR_CALL getZelErrorText(char* buffer)
{
    if (buffer == nullptr) {
        return 0;
    }
    const std::lock_guard<std::mutex> lock(failureMutex);
    const std::uint64_t self = callingThread();
    const StandingFailure* chosen = nullptr;
    for (int i = 0; i < standingCount; ++i) {
        if (standing[i].thread == self) {
            chosen = &standing[i];
            break;
        }
        if (chosen == nullptr || standing[i].order > chosen->order) {
            chosen = &standing[i];
        }
    }
    std::strcpy(buffer, chosen != nullptr ? chosen->text : "");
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
