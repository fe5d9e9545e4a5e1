// The library's one failure type: a code returned by the export and a text kept for the host.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_SCENARIO_PELMOR_EXCEPTION_H
#define PELMOR_SCENARIO_PELMOR_EXCEPTION_H

#include <string>
#include <utility>

namespace pelmor {

/// Failure of a run: 5 bad almanac or ephemeris data, 7 too few trajectory fixes,
/// 8 a file cannot be opened, is not named, or cannot be written.
class PelmorException
{
public:
    PelmorException(int code, std::string text) : text(std::move(text)), code(code) {}
    PelmorException(const PelmorException&) = default;
    PelmorException& operator=(const PelmorException&) = default;
    virtual ~PelmorException() = default;

    int getCode() const { return code; }
    std::string getText() const { return text; }

    std::string text;
    int code;
};

}  // namespace pelmor

#endif  // PELMOR_SCENARIO_PELMOR_EXCEPTION_H
