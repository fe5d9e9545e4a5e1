// Per-satellite cubic model of the carrier range, carrying range and Doppler between epochs.
// SPDX-License-Identifier: MIT
#include "scenario/range_model.h"

#include "navdata/week_time.h"

#include <algorithm>
#include <cmath>

namespace pelmor {

namespace {

// The fit span is floored to this many parts of a second (10 us).
constexpr double SPAN_STEPS_PER_SECOND = 100000.0;

// Two seconds of week as doubles differ from the true span by up to about 1.2e-10 s (half an
// ulp of 604800 each). A span a whole number of 10 us steps long, such as 0.1 s, can come out
// that much short; floored plainly it would lose a whole step, which the cubic then takes for a
// range error of a step's worth of range rate (6 mm at 600 m/s, several Hz of Doppler over a
// 0.1 s span). Whole-second spans are exact, so they floor as before.
constexpr double SPAN_ROUNDING_MARGIN = 1e-9;  // s

// Below this misfit of a line [m] over a span of 1 s or more the cubic terms stay 0.
constexpr double LINEAR_TOLERANCE = 0.001;

// The span of a fit as the fit takes it: week and seconds of week, floored to 10 us.
double flooredSpan(const Tow& from, const Tow& to)
{
    const double dt = (to.getWeek() - from.getWeek()) * SECONDS_PER_WEEK + to.secondsOfWeek()
                      - from.secondsOfWeek();
    return std::floor((dt + SPAN_ROUNDING_MARGIN) * SPAN_STEPS_PER_SECOND) / SPAN_STEPS_PER_SECOND;
}

// The misfit of a line below which a span of dt seconds is carried as a line. A line hands
// the anchor's Doppler on to the next epoch unchanged, so over spans shorter than 1 s a fixed
// 1 mm would carry a still receiver's Doppler as a constant for tenths of a second and then
// make up the lag in a cubic jump. Scaled by the cube of the span, the line drops no larger
// jerk (12 * misfit / dt^3) than it does over 1 s.
double linearTolerance(double dt)
{
    const double span = std::min(dt, 1.0);
    return LINEAR_TOLERANCE * span * span * span;
}

// The carrier-range change from the anchor after x seconds.
double carrierChange(const RangeHistory& fit, double x)
{
    return fit.carrierRate[0] * x + fit.accel * x * x / 2.0 + fit.jerk * x * x * x / 6.0;
}

bool isFinite(const RangeHistory& r)
{
    return std::isfinite(r.range) && std::isfinite(r.carrierPhase) && std::isfinite(r.dopplerMs)
           && std::isfinite(r.rangeRateMs) && std::isfinite(r.accel) && std::isfinite(r.jerk);
}

ModelledRange epochValues(const RangeObservation& obs)
{
    return {obs.pr, obs.freq};
}

// The epoch's range carried from the epoch to instant u by the epoch's Doppler (range rate
// -freq * L1_WAVELENGTH), the same first-order step that back-dates a restarted anchor; the
// Doppler stays the epoch's.
ModelledRange carriedEpochValues(const RangeObservation& obs, const Tow& epoch, const Tow& u)
{
    return {obs.pr - obs.freq * L1_WAVELENGTH * (u - epoch), obs.freq};
}

}  // namespace

RangeHistory fitRangeHistory(RangeHistory anchor, Tow t, RangeObservation obs)
{
    const double dt = flooredSpan(anchor.tow, t);
    const double c1 = -obs.carrierPhase * L1_WAVELENGTH;
    const double v1 = -obs.freq * L1_WAVELENGTH;
    double c0 = c1 - v1 * dt;
    double v0 = v1;
    if (anchor.prn != 0) {
        c0 = -anchor.carrierPhase * L1_WAVELENGTH;
        v0 = -anchor.dopplerMs * L1_WAVELENGTH / 0.001;
    }
    // Hermite cubic through (0, c0) with slope v0 and (dt, c1) with slope v1.
    const double e1 = (c1 - c0) - 0.6666666666666666 * v0 * dt - 0.3333333333333333 * v1 * dt;
    const double e2 = (c0 - c1) + 0.5 * v0 * dt + 0.5 * v1 * dt;
    RangeHistory f;
    if (std::fabs(e1) + std::fabs(e2) > linearTolerance(dt)) {
        f.accel = 6.0 * e1 / (dt * dt);
        f.jerk = 12.0 * e2 / (dt * dt * dt);
    }
    const double delta = v0 * dt + f.accel * dt * dt / 2.0 + f.jerk * dt * dt * dt / 6.0;
    const double vEnd = v0 + f.accel * dt + f.jerk * dt * dt / 2.0;
    f.prn = obs.prn;
    f.tow = t;
    f.range = obs.pr;
    f.carrierPhase = -(c0 + delta) / L1_WAVELENGTH;
    f.dopplerMs = -vEnd / L1_WAVELENGTH * 0.001;
    f.rangeRateMs = -f.dopplerMs * L1_WAVELENGTH;
    f.carrierRange[0] = c0;
    f.carrierRange[1] = c1;
    f.carrierRate[0] = v0;
    f.carrierRate[1] = v1;
    return f;
}

ModelledRange evaluateRangeHistory(const RangeHistory& anchor,
                                   const RangeHistory& fit,
                                   const RangeObservation& obs,
                                   const Tow& u)
{
    const double s = u - anchor.tow;
    const double T = fit.tow - anchor.tow;
    if (!(T > 0.0)) {
        return epochValues(obs);
    }
    const double modelAtEpoch = anchor.range + carrierChange(fit, T);
    const double range = anchor.range + carrierChange(fit, s) + (obs.pr - modelAtEpoch) * s / T;
    const double rate = fit.carrierRate[0] + fit.accel * s + fit.jerk * s * s / 2.0;
    return {range, -rate / L1_WAVELENGTH};
}

RangeHistory firstRangeAnchor(const RangeObservation& obs, const Tow& epoch)
{
    RangeHistory a;
    a.prn = obs.prn;
    a.tow = epoch;
    a.range = obs.pr;
    a.carrierPhase = obs.carrierPhase;
    a.dopplerMs = 0.001 * obs.freq;
    a.rangeRateMs = a.dopplerMs * L1_WAVELENGTH;
    return a;
}

void reanchorRangeHistory(RangeHistory* anchor, const RangeObservation& obs, const Tow& epoch)
{
    // One second before the epoch, with the values of that instant: the epoch's own values there
    // would put the next rows of a rising satellite off by a second of its range rate.
    constexpr double BACK = 1.0;
    anchor->prn = obs.prn;
    anchor->tow = epoch - BACK;
    anchor->range = obs.pr + obs.freq * L1_WAVELENGTH * BACK;
    anchor->carrierPhase = obs.carrierPhase - obs.freq * BACK;
    anchor->dopplerMs = 0.001 * obs.freq;
    anchor->rangeRateMs = anchor->dopplerMs * L1_WAVELENGTH;
}

ModelledRange rangeAtInstant(RangeHistory* anchor,
                             RangeHistory* fit,
                             const Tow& epoch,
                             const RangeObservation& obs,
                             const Tow& u,
                             int outputRngDataIntvlMs)
{
    // The age limit is twice the interval read as seconds (100 ms allows 200 s).
    const double limit = 2.0 * outputRngDataIntvlMs;
    const bool ownAnchor = anchor->prn == obs.prn;
    if (ownAnchor && epoch - anchor->tow < limit && flooredSpan(anchor->tow, epoch) > 0.0) {
        const RangeHistory f = fitRangeHistory(*anchor, epoch, obs);
        if (isFinite(f)) {
            *fit = f;
            return evaluateRangeHistory(*anchor, *fit, obs, u);
        }
    }
    reanchorRangeHistory(anchor, obs, epoch);
    *fit = *anchor;
    return carriedEpochValues(obs, epoch, u);
}

}  // namespace pelmor
