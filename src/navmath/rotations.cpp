// Rotations and attitude: cross products, DCMs, Euler angles, quaternions, Earth orientation.
// SPDX-License-Identifier: MIT
#include "navmath/rotations.h"

#include "navmath/calendar.h"
#include "navmath/geodesy.h"
#include "navmath/matrix.h"

#include <cmath>

namespace pelmor {
namespace {

// Fills row-major 3 x 3 rotation matrices and converts between matrices, angles and quaternions.
// The Euler functions all build their matrix in eulerMatrix, and the small-angle and skew forms
// differ only in the diagonal they give crossMatrix; the way back reads angles or quaternion parts
// out of single matrix elements. The longest path, ecefToEciMatrix, turns a date into centuries,
// evaluates the constant tables at that time, multiplies four rotations and transposes the
// product. Nothing is kept between calls: results go to the caller's arrays.
constexpr double TWO_PI = 6.2831853071796;
// Compared with q0 while it still holds the square of the scalar part, so 1e-12 stands for a
// scalar part of 1e-6, a turn within about 2e-6 rad of a half turn.
constexpr double QUATERNION_SMALL = 1e-12;

// The twenty IAU 1980 nutation terms largest in longitude, in that order: multipliers of the
// arguments (l, l', F, D, Omega), then the coefficients A + B T of sin in longitude and C + D T of
// cos in obliquity [rad], the published values (units of 0.0001 arcsecond) converted to radians and
// kept to 15 significant digits.
constexpr int NUTATION_MULTIPLIERS[20][5] = {
    {0,  0,  0, 0,  1},
    {0,  0,  2, -2, 2},
    {0,  0,  2, 0,  2},
    {0,  0,  0, 0,  2},
    {0,  1,  0, 0,  0},
    {1,  0,  0, 0,  0},
    {0,  1,  2, -2, 2},
    {0,  0,  2, 0,  1},
    {1,  0,  2, 0,  2},
    {0,  -1, 2, -2, 2},
    {1,  0,  0, -2, 0},
    {0,  0,  2, -2, 1},
    {-1, 0,  2, 0,  2},
    {1,  0,  0, 0,  1},
    {0,  0,  0, 2,  0},
    {-1, 0,  2, 2,  2},
    {-1, 0,  0, 0,  1},
    {1,  0,  2, 0,  1},
    {2,  0,  0, -2, 0},
    {-2, 0,  2, 0,  1},
};

// Row i belongs to row i of NUTATION_MULTIPLIERS, so the two tables must be reordered or extended
// together. The first entry, -8.34e-05 rad, is about -17.2 arcseconds.
constexpr double NUTATION_COEFFICIENTS[20][4] = {
    {-8.33860138961157e-05, -8.44545432492812e-08, 4.4614979004105e-05,   4.31484176187487e-09 },
    {-6.39323801279145e-06, -7.75701889775258e-10, 2.7808912748443e-06,   -1.50292241143956e-09},
    {-1.10246631084308e-06, -9.69627362219072e-11, 4.73662966444017e-07,  -2.42406840554768e-10},
    {9.99685810447863e-07,  9.69627362219072e-11,  -4.33908244593035e-07, 2.42406840554768e-10 },
    {6.91344309262198e-07,  -1.64836651577242e-09, 2.61799387799149e-08,  -4.84813681109536e-11},
    {3.4518734094999e-07,   4.84813681109536e-11,  -3.39369576776675e-09, 0.0                  },
    {-2.5064867313363e-07,  5.81776417331443e-10,  1.08598264568536e-07,  -2.90888208665722e-10},
    {-1.87138080908281e-07, -1.93925472443814e-10, 9.69627362219072e-08,  0.0                  },
    {-1.4592891801397e-07,  0.0,                   6.25409648631301e-08,  -4.84813681109536e-11},
    {1.05204568800769e-07,  -2.42406840554768e-10, -4.60572997054059e-08, 1.45444104332861e-10 },
    {-7.66005616153067e-08, 0.0,                   -4.84813681109536e-10, 0.0                  },
    {6.25409648631301e-08,  4.84813681109536e-11,  -3.39369576776675e-08, 0.0                  },
    {5.96320827764729e-08,  0.0,                   -2.56951250988054e-08, 0.0                  },
    {3.05432619099008e-08,  4.84813681109536e-11,  -1.59988514766147e-08, 0.0                  },
    {3.05432619099008e-08,  0.0,                   -9.69627362219072e-10, 0.0                  },
    {-2.86040071854626e-08, 0.0,                   1.26051557088479e-08,  0.0                  },
    {-2.81191935043531e-08, -4.84813681109536e-11, 1.55140377955052e-08,  0.0                  },
    {-2.47254977365863e-08, 0.0,                   1.30899693899575e-08,  0.0                  },
    {2.32710566932577e-08,  0.0,                   4.84813681109536e-10,  0.0                  },
    {2.23014293310387e-08,  0.0,                   -1.16355283466289e-08, 0.0                  },
};

// One argument as a polynomial of fourth degree in T, Julian centuries from J2000. The linear rate
// is c1 + revolutions.
struct FundamentalArgument
{
    double c0;
    double c1;
    // In radians, not a count of turns: 8325.22 in the first row is 1325 turns times 2 pi.
    double revolutions;
    double c2;
    double c3;
    double c4;
};

// Delaunay arguments l, l', F, D and Omega [rad] with their whole revolutions per century apart.
constexpr FundamentalArgument FUNDAMENTAL_ARGUMENTS[5] = {
    {2.35555574349388, 3.47089370613402,  8325.22053201295,  0.000154554141251854,
     2.50332574613547e-7,                                                                               -1.18630029258055e-7 },
    {6.24006012691328, 6.26660975993909,  622.035345410779,  -2.68257106031528e-6,
     -6.63225115757845e-10,                                                                             -5.56760031386191e-11},
    {1.62790508153752, 1.43147468098018,  8432.03468223501,  -6.18195621056391e-5,
     5.02654824574367e-9,                                                                               2.02458193231342e-11 },
    {5.1984665886602,  5.36010591896873,  7766.01703967397,  -3.08853464432917e-5, 3.19569786040162e-8,
     -1.53588974175501e-10                                                                                                   },
    {2.18243919661567, -2.34111807605956, -31.4159265358979, 3.62260539543943e-5,
     3.73325927001587e-8,                                                                               -2.87979326579064e-10},
};

// The product Rz(yaw) Ry(pitch) Rx(roll). Its columns are the body axes in NED: at yaw 90 degrees
// with pitch and roll 0, C[0] is 0 and C[3] is 1, so the body x axis points east.
void eulerMatrix(double pitch, double roll, double yaw, double C[9])
{
    const double ct = std::cos(pitch);
    const double st = std::sin(pitch);
    const double cf = std::cos(roll);
    const double sf = std::sin(roll);
    const double cp = std::cos(yaw);
    const double sp = std::sin(yaw);
    C[0] = ct * cp;
    C[1] = -cf * sp + sf * st * cp;
    C[2] = sf * sp + cf * st * cp;
    C[3] = ct * sp;
    C[4] = cf * cp + sf * st * sp;
    C[5] = -sf * cp + cf * st * sp;
    C[6] = -st;
    C[7] = sf * ct;
    C[8] = cf * ct;
}

// M w equals diagonal * w + v x w for a vector w. A diagonal of 1 therefore gives I + [v x], and 0
// gives the bare cross product.
void crossMatrix(const double v[3], double diagonal, double M[9])
{
    M[0] = diagonal;
    M[1] = -v[2];
    M[2] = v[1];
    M[3] = v[2];
    M[4] = diagonal;
    M[5] = -v[0];
    M[6] = -v[1];
    M[7] = v[0];
    M[8] = diagonal;
}

void eulerAnglesOfDcm(const double C[9], double* first, double* second, double* third)
{
    // Not negative, so the first angle stays within +-90 degrees.
    const double horizontal = std::sqrt(C[2] * C[2] + C[5] * C[5]);
    const double a = std::atan2(-C[8], horizontal);
    *first = a;
    // For a rotation matrix a zero here leaves C[6] and C[7] zero as well, so atan2 would have
    // nothing to work on. The identity takes this branch: C[8] = 1 gives -90 degrees, 0 and 0.
    if (horizontal == 0.0) {
        // Straight up or down the other two angles are not defined.
        *second = 0.0;
        *third = 0.0;
        return;
    }
    // Positive here, so dividing both atan2 arguments by it keeps their signs and the quadrant.
    const double ca = std::cos(a);
    *second = std::atan2(-C[5] / ca, -C[2] / ca);
    *third = std::atan2(C[7] / ca, C[6] / ca);
}

}  // namespace

// out[0] is stored before a[0] and b[0] are read for the other components, which is why out must
// be a separate array. The x axis crossed with the y axis gives the z axis.
void crossProduct(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Orthonormal only to first order: for v = (0, 0, 0.01) the first column has length sqrt(1.0001),
// about 1.00005. Products of many such matrices drift from a rotation unless they are
// orthonormalized.
void smallAngleRotation(const double v[3], double M[9])
{
    crossMatrix(v, 1.0, M);
}

void smallAngleRotationMatrix(const double v[3], double M[9])
{
    crossMatrix(v, 1.0, M);
}

void skewMatrix(const double v[3], double M[9])
{
    crossMatrix(v, 0.0, M);
}

void eulerToDcmAndQuaternion(double pitch, double roll, double yaw, double dcm[9], Quaternion* q)
{
    double C[9];
    // Built in a local array so that the quaternion can be had without a dcm.
    eulerMatrix(pitch, roll, yaw, C);
    if (dcm != nullptr) {
        for (int k = 0; k < 9; ++k) {
            dcm[k] = C[k];
        }
    }
    // The result can be dropped: for finite angles the trace falls below -1 by rounding at most,
    // far less than the 4e-12 at which dcmToQuaternion fails.
    if (q != nullptr) {
        (void)dcmToQuaternion(C, q);
    }
}

void eulerToDcm(double dcm[9], double pitch, double roll, double yaw)
{
    eulerMatrix(pitch, roll, yaw, dcm);
}

void lineOfSightToBody(
    double azimuth, double elevation, double pitch, double roll, double yaw, double out[3])
{
    // NED counts down as positive, hence the minus on the third component: at zero attitude an
    // elevation of 90 degrees gives (0, 0, -1).
    const double u[3] = {std::cos(elevation) * std::cos(azimuth),
                         std::cos(elevation) * std::sin(azimuth), -std::sin(elevation)};
    double C[9];
    eulerMatrix(pitch, roll, yaw, C);
    double Ct[9];
    // C leads from body to NED. Its transpose is its inverse and takes the NED vector into body
    // axes.
    transposeMatrix(C, Ct, 3, 3);
    multiplyMatrix(Ct, u, out, 3, 3, 1);
}

bool dcmToQuaternion(const double C[9], Quaternion* q)
{
    // 1 + trace is four times the squared scalar part, so q0 holds a square until the root below.
    // A yaw of 90 degrees has trace 1: q0 is 0.5, then 0.7071, and q3 = 2 / (4 * 0.7071) = 0.7071.
    q->q0 = (C[0] + C[4] + C[8] + 1) / 4;
    q->q4 = 0.0;
    // Written as "not at least" so that a NaN takes this branch too.
    if (!(std::fabs(q->q0) >= QUATERNION_SMALL)) {
        // At a half turn about the unit axis n the matrix is 2 n n^T - I, so (C[0] + 1) / 2 is the
        // square of n's x component, and so on down the diagonal. The matrix diag(1, -1, -1) gives
        // the vector part (1, 0, 0).
        q->q1 = std::sqrt((C[0] + 1) / 2);
        q->q2 = std::sqrt((C[4] + 1) / 2);
        q->q3 = std::sqrt((C[8] + 1) / 2);
        // A root carries no sign. C[1] is 2 q1 q2 here, so with q1 positive it has the sign of q2;
        // C[2] does the same for q3.
        if (C[1] < 0) {
            q->q2 = -q->q2;
        }
        if (C[2] < 0) {
            q->q3 = -q->q3;
        }
        return true;
    }
    if (q->q0 > 0) {
        q->q0 = std::sqrt(q->q0);
        // C[7] - C[5] is 4 q0 q1, and the other two differences follow the same pattern. The
        // branch above has taken the small values, so the root is at least 1e-6 and the division
        // is well defined.
        q->q1 = (C[7] - C[5]) / (4 * q->q0);
        q->q2 = (C[2] - C[6]) / (4 * q->q0);
        q->q3 = (C[3] - C[1]) / (4 * q->q0);
        return true;
    }
    return false;
}

// The quaternion is not normalized: one of length k gives the rotation scaled by k squared. q and
// -q give the same matrix, and q4 is not read.
void quaternionToDcm(const Quaternion* q, double C[9])
{
    const double q0 = q->q0;
    const double q1 = q->q1;
    const double q2 = q->q2;
    const double q3 = q->q3;
    C[0] = q0 * q0 + q1 * q1 - q2 * q2 - q3 * q3;
    C[1] = 2 * (q1 * q2 - q0 * q3);
    C[2] = 2 * (q1 * q3 + q0 * q2);
    C[3] = 2 * (q1 * q2 + q0 * q3);
    C[4] = q0 * q0 - q1 * q1 + q2 * q2 - q3 * q3;
    C[5] = 2 * (q2 * q3 - q0 * q1);
    C[6] = 2 * (q1 * q3 - q0 * q2);
    C[7] = 2 * (q2 * q3 + q0 * q1);
    C[8] = q0 * q0 - q1 * q1 - q2 * q2 + q3 * q3;
}

// The matrix of out is the matrix of p times that of q, so for column vectors q turns first and p
// second. out is written field by field while p and q are still being read.
void quaternionProduct(const Quaternion* p, const Quaternion* q, Quaternion* out)
{
    out->q0 = p->q0 * q->q0 - p->q1 * q->q1 - p->q2 * q->q2 - p->q3 * q->q3;
    out->q1 = p->q0 * q->q1 + q->q0 * p->q1 + p->q2 * q->q3 - p->q3 * q->q2;
    out->q2 = p->q0 * q->q2 + q->q0 * p->q2 + p->q3 * q->q1 - p->q1 * q->q3;
    out->q3 = p->q0 * q->q3 + q->q0 * p->q3 + p->q1 * q->q2 - p->q2 * q->q1;
    out->q4 = 0.0;
}

// Turns a vector from x towards y for a positive angle. The sidereal rotation R in ecefToEciMatrix
// is the transpose of this form, as it turns the frame instead.
void rotationAboutZ(double angle, double M[9])
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    M[0] = c;
    M[1] = -s;
    M[2] = 0.0;
    M[3] = s;
    M[4] = c;
    M[5] = 0.0;
    M[6] = 0.0;
    M[7] = 0.0;
    M[8] = 1.0;
}

void dcmToAttitude(
    double headingOffset, const double C[9], double* pitch, double* roll, double* heading)
{
    // The cosine of the pitch for a rotation matrix. It is not negative, so pitch stays within
    // +-90 degrees and the divisions below keep the quadrant.
    const double h = std::sqrt(C[0] * C[0] + C[3] * C[3]);
    *pitch = std::atan2(-C[6], h);
    double psi = 0.0;
    if (h == 0.0) {
        // Straight up or down only yaw minus roll is defined: take roll 0, and the heading
        // from the rows that then hold (-sin yaw, cos yaw).
        *roll = 0.0;
        psi = std::atan2(-C[1], C[4]) - headingOffset;
    } else {
        *roll = std::atan2(C[7] / h, C[8] / h);
        psi = std::atan2(C[3] / h, C[0] / h) - headingOffset;
    }
    // At most one turn is taken off or added. As atan2 gives -pi to pi, this suffices for offsets
    // from -3 pi to pi: a yaw of -170 degrees with an offset of 20 gives -190, then 170.
    if (psi > TWO_PI) {
        psi -= TWO_PI;
    }
    if (psi < 0) {
        psi += TWO_PI;
    }
    *heading = psi;
}

void dcmToEuler(const double dcm[9], double* first, double* second, double* third)
{
    eulerAnglesOfDcm(dcm, first, second, third);
}

void dcmToEulerAngles(const double dcm[9], double* first, double* second, double* third)
{
    eulerAnglesOfDcm(dcm, first, second, third);
}

void ecefToNedDcm(double latitude, double longitude, double dcm[9])
{
    ecefToNEDMatrix(dcm, latitude, longitude);
}

// The four factors come from the one time T: precession P, nutation N, sidereal rotation R and
// polar motion W. W R N P leads from inertial to Earth-fixed axes, so out is its transpose.
void ecefToEciMatrix(const GpsCalendarRecord* date, double out[9])
{
    const double d = toModifiedJulianDay(date->month, date->day, date->year) + date->hour / 24.0
                     + date->minute / 1440.0 + date->second / 86400.0;
    // Julian centuries of 36525 days from J2000, noon on 1 January 2000, which is modified Julian
    // day 51544.5 and gives T = 0.
    const double T = (d - 51544.5) / 36525;
    const double T2 = T * T;
    const double T3 = T2 * T;
    const double T4 = T3 * T;

    // IAU 1976 precession.
    const double zeta =
        0.0111808601862852 * T + 1.46433124242324e-6 * T2 + 8.72664625997165e-8 * T3;
    const double theta =
        0.00971717297035599 * T - 2.06821516361328e-6 * T2 - 2.02458193231342e-7 * T3;
    const double z = 0.0111808601862852 * T + 5.30754625531476e-6 * T2 + 8.90117918517108e-8 * T3;
    const double cZeta = std::cos(zeta);
    const double sZeta = std::sin(zeta);
    const double cTheta = std::cos(theta);
    const double sTheta = std::sin(theta);
    const double cZ = std::cos(z);
    const double sZ = std::sin(z);
    // Leads from J2000 axes to the mean equator and equinox of date; the identity at T = 0, where
    // all three angles vanish.
    const double P[9] = {cTheta * cZ * cZeta - sZ * sZeta,
                         -sZeta * cTheta * cZ - sZ * cZeta,
                         -sTheta * cZ,
                         sZ * cTheta * cZeta + sZeta * cZ,
                         -sZ * sZeta * cTheta + cZ * cZeta,
                         -sTheta * sZ,
                         sTheta * cZeta,
                         -sTheta * sZeta,
                         cTheta};

    // Mean obliquity of the ecliptic, about 23.44 degrees at T = 0. The nutation in obliquity is
    // added to it for eps, but N needs both values.
    const double eps0 = 0.409092802283074 - 0.000226966106587847 * T - 2.8623399732707e-9 * T2
                        + 8.79645943005142e-9 * T3;

    double args[5];
    for (int k = 0; k < 5; ++k) {
        const FundamentalArgument& f = FUNDAMENTAL_ARGUMENTS[k];
        // The arguments may reach thousands of radians. They are not reduced, as only sines and
        // cosines of them are used.
        args[k] = f.c0 + (f.c1 + f.revolutions) * T + f.c2 * T2 + f.c3 * T3 + f.c4 * T4;
    }

    double dPsi = 0.0;
    double dEps = 0.0;
    for (int i = 0; i < 20; ++i) {
        const int* k = NUTATION_MULTIPLIERS[i];
        const double* c = NUTATION_COEFFICIENTS[i];
        // The first row picks Omega alone, the second gives 2 (F - D + Omega).
        const double alpha =
            k[0] * args[0] + k[1] * args[1] + k[2] * args[2] + k[3] * args[3] + k[4] * args[4];
        dPsi += (c[0] + c[1] * T) * std::sin(alpha);
        dEps += (c[2] + c[3] * T) * std::cos(alpha);
    }

    const double eps = eps0 + dEps;
    const double cPsi = std::cos(dPsi);
    const double sPsi = std::sin(dPsi);
    const double cEps = std::cos(eps);
    const double sEps = std::sin(eps);
    const double cEps0 = std::cos(eps0);
    const double sEps0 = std::sin(eps0);
    // Leads from the mean to the true equator and equinox of date: a turn by eps0 about x, by
    // -dPsi about z and by -eps back about x. It becomes the identity when dPsi and dEps are 0.
    const double N[9] = {cPsi,
                         -sPsi * cEps0,
                         -sPsi * sEps0,
                         sPsi * cEps,
                         cEps * cPsi * cEps0 + sEps * sEps0,
                         sEps0 * cEps * cPsi - sEps * cEps0,
                         sEps * sPsi,
                         sEps * cPsi * cEps0 - sEps0 * cEps,
                         sEps * sEps0 * cPsi + cEps * cEps0};

    // Greenwich mean sidereal time [s], then apparent with the equation of the equinoxes.
    const double s = 67310.54841 + 3164400184.81287 * T + 0.093104 * T2 - 6.2e-6 * T3;
    // One second of sidereal time is 2 pi / 86400 rad. fmod keeps the sign of s, so earlier dates
    // can give a negative angle, which the sine and cosine below take as it is. At T = 0 the angle
    // is about 4.895 rad.
    const double thetaG = std::fmod(s, 86400) * 7.27220521664304e-5;
    // args[4] is Omega from the nutation arguments, so this must follow the loop that fills them.
    const double equinoxes =
        dPsi * cEps + 1.28e-8 * std::sin(args[4]) + 3.054e-10 * std::sin(2 * args[4]);
    const double gast = thetaG + equinoxes;
    const double cG = std::cos(gast);
    const double sG = std::sin(gast);
    const double R[9] = {cG, sG, 0.0, -sG, cG, 0.0, 0.0, 0.0, 1.0};

    // Polar motion with xp = yp = 0.
    const double xp = 0.0;
    const double yp = 0.0;
    // With both coordinates 0 this is the identity and WR equals R.
    const double W[9] = {1.0, 0.0, xp, 0.0, 1.0, -yp, -xp, yp, 1.0};

    double WR[9];
    double WRN[9];
    double WRNP[9];
    // Rotations do not commute: P has to stand rightmost, to act first on an inertial vector, and
    // W leftmost.
    multiplyMatrix(W, R, WR, 3, 3, 3);
    multiplyMatrix(WR, N, WRN, 3, 3, 3);
    multiplyMatrix(WRN, P, WRNP, 3, 3, 3);
    transposeMatrix(WRNP, out, 3, 3);
}

}  // namespace pelmor
