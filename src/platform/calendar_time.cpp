// System clock read in UTC.
// SPDX-License-Identifier: MIT
#include "platform/calendar_time.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/time.h>
#  include <time.h>
#endif

namespace pelmor {

void getSystemTime(CalendarTime* t)
{
#if defined(_WIN32)
    SYSTEMTIME st;
    GetSystemTime(&st);
    t->wYear = st.wYear;
    t->wMonth = st.wMonth;
    t->wDayOfWeek = st.wDayOfWeek;
    t->wDay = st.wDay;
    t->wHour = st.wHour;
    t->wMinute = st.wMinute;
    t->wSecond = st.wSecond;
    t->wMilliseconds = st.wMilliseconds;
#else
    timeval tv{};
    gettimeofday(&tv, nullptr);
    tm u{};
    const time_t secs = tv.tv_sec;
    gmtime_r(&secs, &u);
    t->wYear = static_cast<std::uint16_t>(u.tm_year + 1900);
    t->wMonth = static_cast<std::uint16_t>(u.tm_mon + 1);
    t->wDayOfWeek = static_cast<std::uint16_t>(u.tm_wday);
    t->wDay = static_cast<std::uint16_t>(u.tm_mday);
    t->wHour = static_cast<std::uint16_t>(u.tm_hour);
    t->wMinute = static_cast<std::uint16_t>(u.tm_min);
    t->wSecond = static_cast<std::uint16_t>(u.tm_sec);
    t->wMilliseconds = static_cast<std::uint16_t>(tv.tv_usec / 1000);
#endif
}

}  // namespace pelmor
