// The rules a scenario's settings meet: how each kind of value is read, and which values the run
// can carry out.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_SETTINGS_CHECKS_H
#define PELMOR_SCENARIO_SETTINGS_CHECKS_H

#include "scenario/scenario_settings.h"

#include <string>

namespace pelmor {

/// Shortest Duration_in_sec of a static run [s]: its measurement rows begin with its second
/// epoch, so a shorter run writes none.
constexpr int MIN_STATIC_DURATION = 2;

/// The value of an integer key (the two flags too): an integer (field_scan.h), from
/// -2^31 to 2^31 - 1. value comes trimmed, without its comment. Throws PelmorException(8,
/// `KEY: "VALUE" is not an integer` or `... is out of range (...)`) for anything else.
int readIntegerSetting(const std::string& key, const std::string& value);

/// The value of a real key: a decimal number (field_scan.h) that a double holds.
/// Throws PelmorException(8, `KEY: "VALUE" is not a decimal number`) for trailing text, a comma
/// for the point, nan, inf or hexadecimal, and `... is beyond the range of a double` beyond it.
double readRealSetting(const std::string& key, const std::string& value);

/// Up to four decimal numbers separated by blanks or tabs into out[0], out[1], ...; the elements
/// after the last number keep their values. Throws PelmorException(8) naming the key and the
/// token that is not a decimal number a double holds (also two numbers joined by a comma), or a
/// fifth token.
void readCoefficientSetting(const std::string& key, const std::string& value, double out[4]);

/// Refuses with PelmorException(8) settings the run cannot carry out, in this order:
/// outputRngDataIntvlMs below 1; a position, start time, mask or Doppler window that is not
/// finite; for a static run a GPS_Week outside 0 to 32766, a start more than 2^31 s from the
/// start of GPS_Week or outside weeks 0 to 32766, a Duration_in_sec below MIN_STATIC_DURATION,
/// and an end (start plus duration) outside those ranges; an ionosphere coefficient that its
/// navigation-message field cannot carry.
void checkScenarioSettings(const ScenarioSettings& settings);

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_SETTINGS_CHECKS_H
