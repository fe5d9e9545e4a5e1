// Rotations, attitude, quaternions and the Earth-fixed to inertial rotation.
// SPDX-License-Identifier: MIT
#include "navmath/rotations.h"

#include "navmath/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pelmor {
namespace {

constexpr double PI = 3.14159265358979323846;

void expectMatrixNear(const double* got, const double* want, int count, double tol)
{
    for (int k = 0; k < count; ++k) {
        EXPECT_NEAR(got[k], want[k], tol) << "element " << k;
    }
}

void expectOrthonormal(const double* m, double tol)
{
    double mtm[9];
    gramMatrix(m, mtm, 3, 3);
    const double eye[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    expectMatrixNear(mtm, eye, 9, tol);
    EXPECT_NEAR(determinant(m, 3), 1.0, tol);
}

TEST(Rotations, CrossProductAndSkewMatrices)
{
    const double a[3] = {1, 2, 3};
    const double b[3] = {-4, 0.5, 2};
    double c[3];
    crossProduct(a, b, c);
    const double want[3] = {2 * 2 - 3 * 0.5, 3 * -4 - 1 * 2, 1 * 0.5 - 2 * -4};
    expectMatrixNear(c, want, 3, 0.0);

    // [a x] b equals a x b; the small-angle forms add the identity.
    double skew[9];
    skewMatrix(a, skew);
    double sb[3];
    multiplyMatrix(skew, b, sb, 3, 3, 1);
    expectMatrixNear(sb, want, 3, 0.0);
    double small[9];
    smallAngleRotation(a, small);
    double smallToo[9];
    smallAngleRotationMatrix(a, smallToo);
    // Entries are the vector's components, zeros and ones, with no rounding: equal to the bit.
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(small[k], skew[k] + (k % 4 == 0 ? 1.0 : 0.0)) << k;
        EXPECT_EQ(smallToo[k], small[k]) << k;
    }
}

TEST(Rotations, RotationAboutZ)
{
    double m[9];
    rotationAboutZ(PI / 2, m);
    const double x[3] = {1, 0, 0};
    double y[3];
    multiplyMatrix(m, x, y, 3, 3, 1);
    const double want[3] = {0, 1, 0};
    expectMatrixNear(y, want, 3, 1e-16);
}

TEST(Rotations, ZeroAttitudeIsIdentity)
{
    double C[9];
    eulerToDcm(C, 0.0, 0.0, 0.0);
    const double eye[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    expectMatrixNear(C, eye, 9, 0.0);
    Quaternion q{9, 9, 9, 9, 9};
    EXPECT_TRUE(dcmToQuaternion(C, &q));
    EXPECT_EQ(q.q0, 1.0);
    EXPECT_EQ(q.q1, 0.0);
    EXPECT_EQ(q.q2, 0.0);
    EXPECT_EQ(q.q3, 0.0);
    EXPECT_EQ(q.q4, 0.0);
}

TEST(Rotations, EulerDcmMatchesRotationSequence)
{
    // Body to NED: yaw about z, then pitch about y, then roll about x.
    const double pitch = 0.1;
    const double roll = 0.2;
    const double yaw = 0.3;
    double C[9];
    eulerToDcm(C, pitch, roll, yaw);
    const double rz[9] = {
        std::cos(yaw), -std::sin(yaw), 0, std::sin(yaw), std::cos(yaw), 0, 0, 0, 1};
    const double ry[9] = {std::cos(pitch),  0, std::sin(pitch), 0, 1, 0,
                          -std::sin(pitch), 0, std::cos(pitch)};
    const double rx[9] = {
        1, 0, 0, 0, std::cos(roll), -std::sin(roll), 0, std::sin(roll), std::cos(roll)};
    double zy[9];
    double zyx[9];
    multiplyMatrix(rz, ry, zy, 3, 3, 3);
    multiplyMatrix(zy, rx, zyx, 3, 3, 3);
    expectMatrixNear(C, zyx, 9, 1e-16);
    expectOrthonormal(C, 1e-15);

    double both[9];
    Quaternion q{};
    eulerToDcmAndQuaternion(pitch, roll, yaw, both, &q);
    expectMatrixNear(both, C, 9, 0.0);
    eulerToDcmAndQuaternion(pitch, roll, yaw, nullptr, nullptr);  // both outputs optional
}

TEST(Rotations, AttitudeRoundTripAndOffset)
{
    double C[9];
    eulerToDcm(C, 0.1, 0.2, 0.3);
    double pitch = 0;
    double roll = 0;
    double heading = 0;
    dcmToAttitude(0.0, C, &pitch, &roll, &heading);
    EXPECT_NEAR(pitch, 0.1, 1e-15);
    EXPECT_NEAR(roll, 0.2, 1e-15);
    EXPECT_NEAR(heading, 0.3, 1e-15);
    dcmToAttitude(0.5, C, &pitch, &roll, &heading);
    EXPECT_NEAR(heading, 6.0831853071796, 1e-13);

    // A heading past 2 pi by the offset folds once.
    dcmToAttitude(-6.2831853071796, C, &pitch, &roll, &heading);
    EXPECT_NEAR(heading, 0.3, 1e-13);
}

TEST(Rotations, AttitudeStraightUpIsDefined)
{
    // Pitch +90 degrees: C[0] = C[3] = 0 exactly; roll 0 and the yaw come out.
    const double yaw = 0.7;
    const double C[9] = {0, -std::sin(yaw), std::cos(yaw), 0, std::cos(yaw), std::sin(yaw), -1, 0,
                         0};
    double pitch = 0;
    double roll = 1;
    double heading = 0;
    dcmToAttitude(0.0, C, &pitch, &roll, &heading);
    EXPECT_DOUBLE_EQ(pitch, PI / 2);
    EXPECT_EQ(roll, 0.0);
    EXPECT_NEAR(heading, yaw, 1e-15);
    EXPECT_TRUE(std::isfinite(heading));
}

TEST(Rotations, QuaternionRoundTripKnownAnswer)
{
    double C[9];
    eulerToDcm(C, 0.1, 0.2, 0.3);
    Quaternion q{};
    ASSERT_TRUE(dcmToQuaternion(C, &q));
    EXPECT_NEAR(q.q0, 0.9833474432563558, 1e-16);
    EXPECT_NEAR(q.q1, 0.09115754934299071, 1e-16);
    EXPECT_NEAR(q.q2, 0.06407134770607116, 1e-16);
    EXPECT_NEAR(q.q3, 0.14357217502739186, 1e-16);
    EXPECT_EQ(q.q4, 0.0);
    double back[9];
    quaternionToDcm(&q, back);
    expectMatrixNear(back, C, 9, 2e-16);
}

TEST(Rotations, QuaternionNearHalfTurn)
{
    // Roll of pi: trace -1 takes the diagonal path.
    const double rollPi[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1};
    Quaternion q{};
    EXPECT_TRUE(dcmToQuaternion(rollPi, &q));
    EXPECT_EQ(q.q0, 0.0);
    EXPECT_EQ(q.q1, 1.0);
    EXPECT_EQ(q.q2, 0.0);
    EXPECT_EQ(q.q3, 0.0);
    EXPECT_EQ(q.q4, 0.0);

    // A trace below -1 - 4e-12 is not a rotation.
    const double bad[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};
    q = Quaternion{7, 7, 7, 7, 7};
    EXPECT_FALSE(dcmToQuaternion(bad, &q));
    EXPECT_EQ(q.q0, -0.5);
    EXPECT_EQ(q.q1, 7.0);
    const double justBelow[9] = {1, 0, 0, 0, -1, 0, 0, 0, -1 - 5e-12};
    EXPECT_FALSE(dcmToQuaternion(justBelow, &q));
}

TEST(Rotations, QuaternionProductComposesDcms)
{
    double A[9];
    double B[9];
    eulerToDcm(A, 0.1, -0.4, 1.2);
    eulerToDcm(B, -0.3, 0.25, 2.5);
    Quaternion qa{};
    Quaternion qb{};
    ASSERT_TRUE(dcmToQuaternion(A, &qa));
    ASSERT_TRUE(dcmToQuaternion(B, &qb));
    Quaternion qab{0, 0, 0, 0, 5};
    quaternionProduct(&qa, &qb, &qab);
    EXPECT_EQ(qab.q4, 0.0);
    double fromProduct[9];
    quaternionToDcm(&qab, fromProduct);
    double AB[9];
    multiplyMatrix(A, B, AB, 3, 3, 3);
    expectMatrixNear(fromProduct, AB, 9, 1e-15);
}

TEST(Rotations, LineOfSightInBodyAxes)
{
    const double az = 0.8;
    const double el = 0.3;
    double out[3];
    lineOfSightToBody(az, el, 0.0, 0.0, 0.0, out);
    const double ned[3] = {std::cos(el) * std::cos(az), std::cos(el) * std::sin(az), -std::sin(el)};
    expectMatrixNear(out, ned, 3, 1e-16);

    // With a yaw equal to the azimuth the target lies in the body x-z plane.
    lineOfSightToBody(az, el, 0.0, 0.0, az, out);
    const double body[3] = {std::cos(el), 0.0, -std::sin(el)};
    expectMatrixNear(out, body, 3, 1e-15);
}

TEST(Rotations, DcmToEulerPairAgree)
{
    double C[9];
    eulerToDcm(C, 0.3, -0.2, 1.1);
    double a1 = 0;
    double b1 = 0;
    double c1 = 0;
    double a2 = 0;
    double b2 = 0;
    double c2 = 0;
    // Both names run one routine: equal to the last bit.
    dcmToEuler(C, &a1, &b1, &c1);
    dcmToEulerAngles(C, &a2, &b2, &c2);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(b1, b2);
    EXPECT_EQ(c1, c2);
    // The formulas read the third column and row: a = atan2(-C8, |(C2, C5)|).
    EXPECT_DOUBLE_EQ(a1, std::atan2(-C[8], std::hypot(C[2], C[5])));
    EXPECT_DOUBLE_EQ(std::sin(b1) * std::cos(a1), -C[5]);
    EXPECT_DOUBLE_EQ(std::cos(c1) * std::cos(a1), C[6]);

    // A third column without horizontal part leaves the other two angles at 0.
    const double vertical[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    dcmToEuler(vertical, &a1, &b1, &c1);
    EXPECT_DOUBLE_EQ(a1, -PI / 2);
    EXPECT_EQ(b1, 0.0);
    EXPECT_EQ(c1, 0.0);
}

TEST(Rotations, EcefToNedRows)
{
    const double lat = 0.6;
    const double lon = -2.0;
    double R[9];
    ecefToNedDcm(lat, lon, R);
    const double want[9] = {-std::sin(lat) * std::cos(lon),
                            -std::sin(lat) * std::sin(lon),
                            std::cos(lat),
                            -std::sin(lon),
                            std::cos(lon),
                            0.0,
                            -std::cos(lat) * std::cos(lon),
                            -std::cos(lat) * std::sin(lon),
                            -std::sin(lat)};
    expectMatrixNear(R, want, 9, 0.0);
    expectOrthonormal(R, 1e-15);
}

GpsCalendarRecord utc(int year, int month, int day, int hour, int minute, double second)
{
    GpsCalendarRecord r{};
    r.year = static_cast<std::uint16_t>(year);
    r.month = static_cast<std::uint16_t>(month);
    r.day = static_cast<std::uint16_t>(day);
    r.hour = static_cast<std::uint16_t>(hour);
    r.minute = static_cast<std::uint16_t>(minute);
    r.second = second;
    return r;
}

TEST(EarthOrientation, J2000EpochKnownValues)
{
    const GpsCalendarRecord epoch = utc(2000, 1, 1, 12, 0, 0.0);
    double out[9];
    ecefToEciMatrix(&epoch, out);
    // First row at T = 0, to 1e-15: its sines and cosines come from the maths library, which
    // may round a last bit differently on another CPU.
    EXPECT_NEAR(out[0], 0.18155966299004278, 1e-15);
    EXPECT_NEAR(out[1], 0.983379930674959, 1e-15);
    EXPECT_NEAR(out[2], -2.684501819650758e-5, 1e-15);

    // The whole matrix from the intermediate values at T = 0: no precession, nutation
    // dpsi = -6.749194104734223e-5 rad and deps = -2.8002851461971687e-5 rad about the mean
    // obliquity 0.409092802283074 rad, apparent sidereal angle 4.89489929961829 rad.
    const double dPsi = -6.749194104734223e-5;
    const double eps0 = 0.409092802283074;
    const double eps = eps0 + -2.8002851461971687e-5;
    const double gast = 4.89489929961829;
    const double N[9] = {
        std::cos(dPsi),
        -std::sin(dPsi) * std::cos(eps0),
        -std::sin(dPsi) * std::sin(eps0),
        std::sin(dPsi) * std::cos(eps),
        std::cos(eps) * std::cos(dPsi) * std::cos(eps0) + std::sin(eps) * std::sin(eps0),
        std::sin(eps0) * std::cos(eps) * std::cos(dPsi) - std::sin(eps) * std::cos(eps0),
        std::sin(eps) * std::sin(dPsi),
        std::sin(eps) * std::cos(dPsi) * std::cos(eps0) - std::sin(eps0) * std::cos(eps),
        std::sin(eps) * std::sin(eps0) * std::cos(dPsi) + std::cos(eps) * std::cos(eps0)};
    const double R[9] = {
        std::cos(gast), std::sin(gast), 0, -std::sin(gast), std::cos(gast), 0, 0, 0, 1};
    double RN[9];
    multiplyMatrix(R, N, RN, 3, 3, 3);
    double want[9];
    transposeMatrix(RN, want, 3, 3);
    expectMatrixNear(out, want, 9, 1e-16);
}

TEST(EarthOrientation, PublishedWorkedExample)
{
    // Worked example of the IAU 1976/1980 reduction (2004-04-06 07:51:28.386 UTC): the ITRF
    // position (-1033.4793830, 7901.2952754, 6380.3565958) km is (5102.508958, 6123.011401,
    // 6378.136928) km in the inertial frame. This routine takes UTC for UT1 (UT1 - UTC was
    // -0.44 s, about 0.26 km along the orbit here) and no polar motion or nutation corrections.
    const GpsCalendarRecord t = utc(2004, 4, 6, 7, 51, 28.386);
    double out[9];
    ecefToEciMatrix(&t, out);
    expectOrthonormal(out, 1e-15);
    const double ecef[3] = {-1033.4793830, 7901.2952754, 6380.3565958};
    double eci[3];
    multiplyMatrix(out, ecef, eci, 3, 3, 1);
    const double want[3] = {5102.508958, 6123.011401, 6378.136928};
    double diff[3];
    subtractMatrix(eci, want, diff, 3, 1);
    EXPECT_LT(vectorNorm(diff, 3), 0.3);
    // The rotation about the pole dominates: the axial component agrees far better.
    EXPECT_NEAR(eci[2], want[2], 0.02);
}

}  // namespace
}  // namespace pelmor
