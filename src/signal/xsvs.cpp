// External satellite-state sets: model evaluation, geometry, biases, copies and the history.
// SPDX-License-Identifier: MIT
#include "signal/xsvs.h"

#include "navmath/constants.h"
#include "navmath/matrix.h"
#include "time/precise_time.h"

#include <algorithm>
#include <cmath>

namespace pelmor {

namespace {

// Turns quadratic models of satellite motion and clock into positions, line-of-sight geometry and
// bias-adjusted values. Lookups by PRN go through findElement; computeGeometry then combines
// isValidAt with getSatPosition, which evaluates the model. Two time origins are in play: t0 for
// the models and the validity window, the receiver time in tag for the ages of corrections and
// biases. Assignment copies data but leaves storage and settings alone, and the constructors,
// XSVS_element and XsvsHistory build on that, so storage has to be attached before records are
// copied in.
constexpr float UNSET_FLOAT = static_cast<float>(EXTERNAL_UNSET_VALUE);

// Seconds from b to a, keeping the sub-second part of both.
double secondsBetween(const Tow& a, const Tow& b)
{
    return a.diff(b).totalSeconds();
}

void turnAboutZ(const ZRotation& r, double* v)
{
    // Both inputs are saved because v[0] is overwritten before v[1] is computed. The signs turn
    // the axes, not the vector: cos 0 and sin 1 take (1, 0) to (0, -1).
    const double x = v[0];
    const double y = v[1];
    v[0] = r.cos * x + r.sin * y;
    v[1] = -r.sin * x + r.cos * y;
}

}  // namespace

// Solves for the parabola through x = 0, 1 and 2; the second difference is twice the leading
// coefficient. Samples 10, 12 and 18 give coefficients 2, 0 and 10, and 2 * x * x + 10 returns 12
// at x = 1 and 18 at x = 2.
void XsvsSatelliteRecord::fitPolynomial(const double samples[3][4])
{
    for (int c = 0; c < 4; ++c) {
        const double s0 = samples[0][c];
        const double s1 = samples[1][c];
        const double s2 = samples[2][c];
        coef[c][0] = (s2 - 2.0 * s1 + s0) / 2.0;
        coef[c][1] = (s1 - s0) / 1.0 - coef[c][0] * 1.0;
        coef[c][2] = s0;
    }
}

XSVS::XSVS() = default;

XSVS::XSVS(XsvsSatelliteRecord* storage, std::size_t room)
{
    if (storage != nullptr) {
        attachStorage(storage, room);
    }
}

// Delegation puts an owning, empty set in place first, because assignment fills the storage it
// finds and does not choose it.
XSVS::XSVS(const XSVS& source) : XSVS()
{
    *this = source;
}

XSVS::XSVS(const XSVS& source, XsvsSatelliteRecord* storage, std::size_t room) : XSVS(storage, room)
{
    *this = source;
}

XSVS& XSVS::operator=(const XSVS& source)
{
    if (this == &source) {
        return *this;
    }
    tag = source.tag;
    t0 = source.t0;
    std::copy(std::begin(source.refPos), std::end(source.refPos), std::begin(refPos));
    records_.assign(source.records_);
    return *this;
}

double XSVS::setValidity(double seconds)
{
    const double former = validity;
    validity = seconds;
    return former;
}

void XSVS::setCorrections(std::uint8_t apply, double maxAge)
{
    applyCorrections = apply;
    maxCorrectionAge = maxAge;
}

bool XSVS::isValidAt(const Tow& t) const
{
    if (!t0.isValid()) {
        return false;
    }
    // The bound is inclusive: with validity 1.5, a time exactly 1.5 s from t0 still passes. A
    // negative validity rejects every time.
    return std::fabs(secondsBetween(t, t0)) <= validity;
}

void XSVS::getPrnList(int* n, std::uint8_t* prns) const
{
    if (n == nullptr) {
        return;
    }
    // A null prns yields 0, not the number available, so callers size their array from count().
    if (prns == nullptr || *n <= 0) {
        *n = 0;
        return;
    }
    const int written = std::min<int>(*n, records_.count());
    const XsvsSatelliteRecord* r = records_.data();
    for (int i = 0; i < written; ++i) {
        prns[i] = r[i].prn;
    }
    *n = written;
}

const XsvsSatelliteRecord* XSVS::findElement(std::uint8_t prn) const
{
    const XsvsSatelliteRecord* r = records_.data();
    // With duplicate PRNs the lowest index wins and the later record stays hidden from all
    // lookups. An empty set skips the loop, so a null r is not read.
    for (std::size_t i = 0; i < records_.count(); ++i) {
        if (r[i].prn == prn) {
            return &r[i];
        }
    }
    return nullptr;
}

XsvsSatelliteRecord* XSVS::findElement(std::uint8_t prn)
{
    // Casting const away is legitimate here because this overload runs only on a non-const set.
    return const_cast<XsvsSatelliteRecord*>(static_cast<const XSVS&>(*this).findElement(prn));
}

std::uint32_t XSVS::getAuxId(std::uint8_t prn) const
{
    const XsvsSatelliteRecord* r = findElement(prn);
    return r != nullptr ? r->auxId : 0;
}

std::uint32_t XSVS::getAuxWord(std::uint8_t prn) const
{
    const XsvsSatelliteRecord* r = findElement(prn);
    return r != nullptr ? r->auxWord : 0;
}

void XSVS::evaluatePolynomial(const Tow& t,
                              const double coef[4][3],
                              double value[4],
                              double rate[4]) const
{
    // The models are fitted with x = 0 one second before t0.
    const double x = secondsBetween(t, t0) + 1.0;
    // Horner's scheme and its derivative. At t = t0, x is 1 and the value is the sum of the three
    // coefficients, which is the middle sample given to fitPolynomial.
    for (int c = 0; c < 4; ++c) {
        value[c] = (coef[c][0] * x + coef[c][1]) * x + coef[c][2];
        rate[c] = 2.0 * coef[c][0] * x + coef[c][1];
    }
}

bool XSVS::getSatPosition(const Tow& t,
                          const double* receiverPos,
                          std::uint8_t prn,
                          double* pos,
                          double* vel,
                          double* clockBias,
                          double* clockDrift) const
{
    const XsvsSatelliteRecord* r = findElement(prn);
    if (r == nullptr) {
        return false;
    }
    double value[4];
    double rate[4];
    evaluatePolynomial(t, r->coef, value, rate);
    // pos is filled before receiverPos is read further down, so the two must not share an array.
    if (pos != nullptr) {
        std::copy(value, value + 3, pos);
    }
    if (vel != nullptr) {
        std::copy(rate, rate + 3, vel);
    }
    if (clockBias != nullptr) {
        *clockBias = value[3];
    }
    if (clockDrift != nullptr) {
        *clockDrift = rate[3];
    }
    if (receiverPos == nullptr || (pos == nullptr && vel == nullptr)) {
        return true;
    }

    // The models hold the satellite in the Earth frame of a signal received at refPos; a
    // receiver elsewhere sees the Earth turned on by the difference in travel time.
    double d3[3];
    // Both travel times start from the unturned model position in value, so the result does not
    // depend on whether the caller asked for pos. The clock outputs are already final, as the turn
    // does not affect them.
    subtractMatrix(value, refPos, d3, 3, 1);
    const double tauRef = vectorNorm(d3, 3) / LIGHT_SPEED;
    subtractMatrix(value, receiverPos, d3, 3, 1);
    const double tauRx = vectorNorm(d3, 3) / LIGHT_SPEED;
    const double d = tauRx - tauRef;
    if (d == 0.0) {
        return true;
    }
    // A receiver farther away than refPos gives a positive d and a further turn of the Earth
    // frame. With rotationRate 0 and d = 0.01 s the angle is about 7.3e-7 rad, roughly 19 m at 26
    // 600 km from the axis. A rotationRate equal to the Earth's cancels the turn.
    const double angle = (WGS84_EARTH_ROTATION_RATE - r->rotationRate) * d;
    ZRotation turn;
    turn.cos = std::cos(angle);
    turn.sin = std::sin(angle);
    if (pos != nullptr) {
        turnAboutZ(turn, pos);
    }
    if (vel != nullptr) {
        turnAboutZ(turn, vel);
    }
    return true;
}

bool XSVS::getSatPosition(const Tow& t,
                          std::uint8_t prn,
                          double* pos,
                          double* vel,
                          double* clockBias,
                          double* clockDrift) const
{
    return getSatPosition(t, nullptr, prn, pos, vel, clockBias, clockDrift);
}

bool XSVS::computeGeometry(const Tow& receiveTime,
                           const double* receiverPos,
                           double range,
                           std::uint8_t prn,
                           double* unit,
                           double* geometricRange,
                           double* clockBias,
                           XsvsGeometry* geometry) const
{
    if (receiverPos == nullptr) {
        return false;
    }
    // First estimate of the transmit time: a range of 21 000 km puts it about 0.070 s before
    // reception. The satellite clock is still contained in it and is removed below.
    Tow tt = receiveTime - range / LIGHT_SPEED;
    const XsvsSatelliteRecord* r = findElement(prn);
    if (!isValidAt(tt) || r == nullptr || r->status != 0) {
        return false;
    }

    // The clock bias is needed to find the transmit time, yet itself depends on that time. One
    // pass suffices to start: evaluate the clock at the estimate, shift tt by it, then evaluate
    // position and clock again at the shifted time.
    double cb = 0.0;
    if (!getSatPosition(tt, prn, nullptr, nullptr, &cb, nullptr)) {
        return false;
    }
    tt = tt - cb;

    double p[3];
    if (!getSatPosition(tt, receiverPos, prn, p, nullptr, &cb, nullptr)) {
        return false;
    }

    std::uint8_t applied = 0;
    if (applyCorrections == 1 && r->corrections.usableCount() >= 1) {
        // Age counts from the tag to reception, not to transmission. The correction alters p and
        // cb only; tt keeps the value found with the model clock.
        const double age = secondsBetween(receiveTime, tag.getRcvrTime());
        if (age <= maxCorrectionAge) {
            const CorrectionRecord& k = r->corrections.records[0];
            // timeOffset shifts the origin of the rates. Age 30 s and offset -5 s give dt = 25 s,
            // so a value of 0.4 m with a rate of 0.01 m/s adds 0.65 m. The fourth component is a
            // length too, hence the division by the speed of light.
            const double dt = age + static_cast<double>(k.timeOffset);
            for (int i = 0; i < 3; ++i) {
                p[i] += static_cast<double>(k.values[i]) + static_cast<double>(k.rates[i]) * dt;
            }
            cb += (static_cast<double>(k.values[3]) + static_cast<double>(k.rates[3]) * dt)
                  / LIGHT_SPEED;
            applied = 1;
        }
    }

    double los[3];
    subtractMatrix(p, receiverPos, los, 3, 1);
    const double rho = vectorNorm(los, 3);
    // A receiver exactly at the satellite leaves a zero vector in unit instead of dividing by
    // zero.
    if (rho > 0.0) {
        for (double& v : los) {
            v /= rho;
        }
    }
    if (unit != nullptr) {
        std::copy(los, los + 3, unit);
    }
    if (geometricRange != nullptr) {
        *geometricRange = rho;
    }
    if (geometry != nullptr) {
        std::copy(p, p + 3, geometry->satPos);
        geometry->auxFloat = r->auxFloat;
        geometry->auxCode = r->auxCode;
        geometry->transmitTime = tt;
        geometry->correctionsApplied = applied;
    }
    if (clockBias != nullptr) {
        *clockBias = cb;
    }
    return true;
}

bool XSVS::addSignalBias(const Tow& t,
                         double value,
                         std::uint8_t prn,
                         double* out,
                         std::uint32_t sourceId,
                         std::int16_t signalId,
                         float tolerance) const
{
    // Writing the plain value first means out is filled on every return path, including those that
    // return false.
    double result = value;
    if (out != nullptr) {
        *out = result;
    }
    const XsvsSatelliteRecord* r = findElement(prn);
    if (r == nullptr || r->biases.count == 0) {
        return false;
    }
    const double sinceTag = secondsBetween(t, tag.getRcvrTime());
    const SignalBiasTable& table = r->biases;
    for (std::size_t i = 0; i < table.usableEntryCount(); ++i) {
        const SignalBiasEntry& entry = table.entries[i];
        if (entry.id != signalId) {
            // The search goes on after an entry without a matching sample, so a second entry with
            // the same id is still tried.
            continue;
        }
        for (std::size_t j = 0; j < entry.usableSampleCount(); ++j) {
            const BiasSample& s = entry.samples[j];
            // UNSET_FLOAT has the field's own type, so a marker stored as float compares equal
            // without a precision mismatch.
            if (s.timeOffsetA == UNSET_FLOAT || s.sourceId != sourceId) {
                continue;
            }
            // dt is the distance of t from the sample's own time. For t 10 s after the tag and an
            // offset of -4 s, dt is 6 s; valueA 0.5 with rateA 0.01 then adds 0.56. The first
            // sample within tolerance wins, even if a later one is closer.
            const double dt = sinceTag + static_cast<double>(s.timeOffsetA);
            if (std::fabs(dt) <= static_cast<double>(tolerance)) {
                result += static_cast<double>(s.valueA);
                // At dt zero the rate does not enter the result at all, whatever it holds.
                if (dt != 0.0) {
                    result += static_cast<double>(s.rateA) * dt;
                }
                if (out != nullptr) {
                    *out = result;
                }
                return true;
            }
        }
    }
    return false;
}

bool XSVS::subtractSignalBias(const Tow& t,
                              double value,
                              std::uint8_t prn,
                              double* out,
                              float* ageOut,
                              std::uint16_t* countOut,
                              std::uint16_t countStart,
                              std::uint32_t sourceId,
                              std::int16_t signalId,
                              float tolerance) const
{
    if (out != nullptr) {
        *out = value;
    }
    if (countOut != nullptr) {
        *countOut = countStart;
    }
    const XsvsSatelliteRecord* r = findElement(prn);
    if (r == nullptr || r->biases.count == 0) {
        return false;
    }
    // Same walk as in addSignalBias but over the B fields, and valueB is taken as it is, with no
    // rate term.
    const double sinceTag = secondsBetween(t, tag.getRcvrTime());
    const SignalBiasTable& table = r->biases;
    for (std::size_t i = 0; i < table.usableEntryCount(); ++i) {
        const SignalBiasEntry& entry = table.entries[i];
        if (entry.id != signalId) {
            continue;
        }
        for (std::size_t j = 0; j < entry.usableSampleCount(); ++j) {
            const BiasSample& s = entry.samples[j];
            if (s.timeOffsetB == UNSET_FLOAT || s.sourceId != sourceId) {
                continue;
            }
            const float age = static_cast<float>(sinceTag + static_cast<double>(s.timeOffsetB));
            // Stored ahead of the tolerance test, so after a failed search it tells how old the
            // last candidate was. If no sample got this far, *ageOut is left untouched.
            if (ageOut != nullptr) {
                *ageOut = age;
            }
            if (std::fabs(age) <= tolerance) {
                if (out != nullptr) {
                    *out = value - static_cast<double>(s.valueB);
                }
                // The sum wraps at 16 bits: a start of 65535 plus 2 gives 1.
                if (countOut != nullptr) {
                    *countOut = static_cast<std::uint16_t>(countStart + s.countB);
                }
                return true;
            }
        }
    }
    return false;
}

// Attaching has to wait for the constructor body, since ownRoom_ does not exist yet while the base
// constructor runs.
XSVS_element::XSVS_element()
{
    attachStorage(ownRoom_.data(), ownRoom_.size());
}

// Delegation attaches ownRoom_ before the copy. Passing source to the base copy constructor
// instead would leave an owning set that ignores the inner room.
XSVS_element::XSVS_element(const XSVS& source) : XSVS_element()
{
    XSVS::operator=(source);
}

XSVS_element::XSVS_element(const XSVS_element& source) : XSVS_element()
{
    *this = source;
}

// Only the base part is assigned. Memberwise assignment would also copy ownRoom_ over the array
// that already holds this set's records.
XSVS_element& XSVS_element::operator=(const XSVS_element& source)
{
    XSVS::operator=(source);
    return *this;
}

// Needed because the other overload hides the base operator and the converting constructor is
// explicit.
XSVS_element& XSVS_element::operator=(const XSVS& source)
{
    XSVS::operator=(source);
    return *this;
}

// add overwrites slots in place and does not resize the vector, so pointers from nearest and
// snapshot survive it, though the set behind them may change.
XsvsHistory::XsvsHistory(int n) : snapshots_(n > 0 ? static_cast<std::size_t>(n) : 0) {}

void XsvsHistory::add(const XSVS& set)
{
    // Also keeps the modulo by size() below away from zero.
    if (snapshots_.empty()) {
        return;
    }
    for (const XSVS& s : snapshots_) {
        if (s.t0.isValid() && std::fabs(secondsBetween(s.t0, set.t0)) < 0.001) {
            return;
        }
    }
    // Assignment does not carry over applyCorrections, validity or maxCorrectionAge, so a snapshot
    // keeps its own settings. With three slots the order is 0, 1, 2, 0, and the oldest snapshot is
    // the one replaced.
    snapshots_[static_cast<std::size_t>(next_)] = set;
    next_ = (next_ + 1) % size();
}

const XSVS* XsvsHistory::nearest(const Tow& t) const
{
    if (snapshots_.empty()) {
        return nullptr;
    }
    const XSVS* best = &snapshots_[0];
    // Slot 0 is filled first, so its t0 is unset before any add. The caller then gets a set for
    // which isValidAt is false, not a null pointer.
    if (!best->t0.isValid()) {
        return best;
    }
    double bestGap = std::fabs(secondsBetween(t, best->t0));
    for (std::size_t i = 1; i < snapshots_.size(); ++i) {
        const XSVS& s = snapshots_[i];
        if (!s.t0.isValid()) {
            continue;
        }
        const double gap = std::fabs(secondsBetween(t, s.t0));
        if (gap < bestGap) {
            best = &s;
            bestGap = gap;
        }
    }
    return best;
}

// k is a slot number, not an age; once the ring is full, the oldest snapshot sits at next().
const XSVS* XsvsHistory::snapshot(int k) const
{
    if (k < 0 || k >= size()) {
        return nullptr;
    }
    return &snapshots_[static_cast<std::size_t>(k)];
}

}  // namespace pelmor
