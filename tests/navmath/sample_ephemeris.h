// A real broadcast ephemeris shared by the orbit and ephemeris-state tests.
// SPDX-License-Identifier: MIT
#ifndef PELMOR_TESTS_NAVMATH_SAMPLE_EPHEMERIS_H
#define PELMOR_TESTS_NAVMATH_SAMPLE_EPHEMERIS_H

#include "navdata/nav_records.h"

namespace pelmor::testfiles {

/// PRN 1 of brdc1180.21n at toe 324000 (2021-04-28 18:00 GPST), as read into the record's
/// widths; header seconds, IODC and IODE are left 0.
inline EphemerisRecord brdcPrn1Ephemeris()
{
    EphemerisRecord r{};
    r.header.week = 2155;
    r.header.prn = 1;
    r.toc = 324000;
    r.toe = 324000;
    r.af0 = static_cast<float>(0.703961588442e-03);
    r.af1 = static_cast<float>(-0.104591890704e-10);
    r.Crs = static_cast<float>(-0.955937500000e+02);
    r.DeltaN = static_cast<float>(0.376265672976e-08);
    r.M0 = 0.227351630565e-01;
    r.Cuc = static_cast<float>(-0.493787229061e-05);
    r.e = 0.107865143800e-01;
    r.Cus = static_cast<float>(0.112298876047e-04);
    r.sqrtA = 0.515368997574e+04;
    r.Cic = static_cast<float>(-0.204890966415e-07);
    r.Omega0 = -0.293682445076e+01;
    r.Cis = static_cast<float>(0.139698386192e-06);
    r.i0 = 0.984429241864e+00;
    r.Crc = static_cast<float>(0.173312500000e+03);
    r.omega = 0.833976005465e+00;
    r.OmegaDot = static_cast<float>(-0.778246702813e-08);
    r.IDOT = static_cast<float>(-0.735744932444e-10);
    r.Tgd = static_cast<float>(0.512227416039e-08);
    return r;
}

}  // namespace pelmor::testfiles

#endif  // PELMOR_TESTS_NAVMATH_SAMPLE_EPHEMERIS_H
