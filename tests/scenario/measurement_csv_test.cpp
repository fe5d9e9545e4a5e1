// The measurement and AGPS CSV files: title lines and rows byte for byte.
// SPDX-License-Identifier: MIT
#include "scenario/measurement_csv.h"

#include "scenario_test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace pelmor {
namespace {

using testing_files::contentOf;
using testing_files::File;

RangeObservation observation(int prn, double pr)
{
    RangeObservation o;
    o.prn = static_cast<std::uint8_t>(prn);
    o.pr = pr;
    return o;
}

// A message at seconds of week sow of week 2086 holding obs.
struct Message
{
    RangeMeasMessage_element m;
    Message(double sow, const std::vector<RangeObservation>& obs)
    {
        m.dataTime.set(0, Tow(std::int16_t{2086}, sow), 0.0);
        for (std::size_t k = 0; k < obs.size(); ++k) {
            m.obs[k] = obs[k];
        }
        m.numObs = static_cast<std::uint8_t>(obs.size());
    }
};

ScenarioSettings windows()
{
    ScenarioSettings s;
    s.dopplerWindow = 500.0;
    s.codePhaseWindow = 12;
    return s;
}

std::string measurementRow(const Message& msg)
{
    File f(std::tmpfile());
    writeMeasurementRow(msg.m, f.get(), nullptr);
    return contentOf(f.get());
}

std::string agpsRow(const Message& msg)
{
    File f(std::tmpfile());
    const ScenarioSettings s = windows();
    writeAgpsRow(msg.m, f.get(), &s);
    return contentOf(f.get());
}

std::string repeated(const std::string& text, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += text;
    }
    return s;
}

const char* const PREAMBLE = "3,37.5,-122.25,   10,\"10-Mar-2022 00:00:00\",3600,\"T\",\"V\"\n";
const double POSITION[3] = {37.5, -122.25, 10.0};

TEST(MeasurementCsv, TitleLine)
{
    File f(std::tmpfile());
    writeMeasurementHeader(POSITION, f.get(), "T", 2200, 345600, 3600, "V");
    const std::string group =
        ",PRN,Range(m),Doppler(Hz),Power (dBm),Azimuth(degree),Elevation(degree),Data";
    const std::string text = contentOf(f.get());
    EXPECT_EQ(text, PREAMBLE + std::string("GPS TOW (msec)") + repeated(group, 32) + "\n");
    const std::string title = text.substr(text.find('\n') + 1);
    EXPECT_EQ(std::count(title.begin(), title.end(), ','), 224);  // 225 names
}

TEST(AgpsCsv, TitleLine)
{
    const std::string group =
        ",SVID/PRN,Doppler(0th),Doppler(1st),Doppler_WIN, Code Phase, Integer Code Phase,"
        "GPS Bit Number,Code Phase Search Window,Azimuth,Elevation";
    for (int n : {32, 2, 0}) {
        SCOPED_TRACE(n);
        File f(std::tmpfile());
        writeAgpsHeader(POSITION, f.get(), "T", 2200, 345600, 3600, n, "V");
        EXPECT_EQ(contentOf(f.get()),
                  PREAMBLE + std::string("GPS TOW") + repeated(group, n) + "\n");
    }
}

TEST(MeasurementCsv, EmptyMessage)
{
    const Message msg(100.0625, {});
    // 100062.5 ms rounds away from zero; the AGPS row takes the whole seconds.
    EXPECT_EQ(measurementRow(msg), "100063," + repeated(",,,,,,,", 32) + "\n");
    EXPECT_EQ(agpsRow(msg), "100,\n");
}

TEST(MeasurementCsv, OneGroupBytes)
{
    RangeObservation o = observation(5, 21000000.123456);
    o.freq = -1234.5;
    o.cn0 = -155.7F;
    o.phase_amb_accuracy = -90.0;  // azimuth
    o.phase_ambiguity = 45.5;      // elevation
    o.freq_dot = 12345.0;          // data value
    const Message msg(100.0, {o});
    EXPECT_EQ(measurementRow(msg), "100000," + repeated(",,,,,,,", 4)
                                       + "5,21000000.12346,-1234.50000,-155.70,-90.00,45.50,12345,"
                                       + repeated(",,,,,,,", 27) + "\n");
}

TEST(AgpsCsv, CodePhaseBitNumberAndFoldedAngles)
{
    // tau = 100 - 21e6 / c = 99.92995154 s: 973 chips into the code period, 9 ms into the bit,
    // bit 4996 of the week, 496 of the frame.
    RangeObservation o = observation(5, 21000000.0);
    o.freq = 1234.5;
    o.freq_dot = -0.25;
    o.phase_amb_accuracy = -90.0;
    o.phase_ambiguity = -5.0;
    const Message msg(100.0, {o});
    EXPECT_EQ(agpsRow(msg), "100,5,1234.50000,  -0.25000,500.00,49.00,9.00,0,12,270.00,355.00,\n");
}

TEST(AgpsCsv, TransmitTimeBeforeTheWeek)
{
    // tau = 0.01 - 0.07004791 s < 0: code phase above 1022, a negative whole millisecond.
    const Message msg(0.01, {observation(9, 21000000.0)});
    std::string row = agpsRow(msg);
    EXPECT_EQ(row, "0,9,   0.00000,   0.00000,500.00,1072.00,-1.00,0,12,0.00,0.00,\n");
}

TEST(MeasurementCsv, ObservedSatellitesOnly)
{
    // PRN 0 and 33 never reach the files; a second observation of a PRN is ignored.
    const Message msg(100.0, {observation(7, 2.2e7), observation(0, 1.0), observation(3, 2.1e7),
                              observation(33, 1.0), observation(7, 9.9e6)});
    const std::string agps = agpsRow(msg);
    EXPECT_EQ(agps.rfind("100,3,", 0), 0U);
    EXPECT_EQ(std::count(agps.begin(), agps.end(), ','), 1 + 2 * 10);
    EXPECT_NE(agps.find(",7,"), std::string::npos);
    EXPECT_EQ(agps.find("9900000"), std::string::npos);

    const std::string meas = measurementRow(msg);
    EXPECT_EQ(std::count(meas.begin(), meas.end(), ','), 225);
    EXPECT_NE(meas.find(",3,21000000.00000,"), std::string::npos);
    EXPECT_NE(meas.find(",7,22000000.00000,"), std::string::npos);
    EXPECT_EQ(meas.find("9900000"), std::string::npos);
    EXPECT_EQ(meas.find("1.00000"), std::string::npos);
}

}  // namespace
}  // namespace pelmor
