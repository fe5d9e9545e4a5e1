// The scenario driver: settings and files, receiver track and models, the epoch loop.
// SPDX-License-Identifier: MIT
#include "scenario/scenario_run.h"

#include "navdata/almanac_store.h"
#include "navdata/ephemeris_store.h"
#include "navdata/iono_store.h"
#include "navmath/geodesy.h"
#include "records/range_meas_message.h"
#include "records/solution_message.h"
#include "scenario/almanac_ephemeris.h"
#include "scenario/ephemeris_csv.h"
#include "scenario/ephemeris_series.h"
#include "scenario/input_checks.h"
#include "scenario/measurement_csv.h"
#include "scenario/nmea_reader.h"
#include "scenario/pelmor_exception.h"
#include "scenario/range_model.h"
#include "scenario/run_files.h"
#include "scenario/scenario_settings.h"
#include "scenario/settings_checks.h"
#include "scenario/yuma_reader.h"
#include "signal/measurement_generator.h"
#include "signal/nav_bits.h"
#include "signal/nav_data.h"
#include "signal/nav_message_generator.h"
#include "time/numeric_cast.h"
#include "time/tow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace pelmor {

namespace {

constexpr double PI = 3.1415926535898;
constexpr double EPHEMERIS_REFRESH_AGE = 3600.0;  // s
constexpr double INTERVAL_SCALE = 0.001;          // ms to s
// Received power: effective radiated power 478.63 W times the square of the L1 wavelength,
// over (4 pi)^2.
constexpr double POWER_NUMERATOR = 17.331997311191035;
constexpr double POWER_DENOMINATOR = 157.91367041743044;
// Output instants, epochs and AGPS times lie on a 1 ms grid counted from the first epoch, but
// their Tow values carry rounding of about 1e-10 s (double seconds of week, the carry of a
// fraction into the seconds). Instants are compared with this margin, far inside the grid, so
// that an instant equal to its bound is neither lost nor gained by that rounding.
constexpr double INSTANT_TOLERANCE = 1e-6;  // s

// The trajectory owns its heap fixes.
struct Trajectory
{
    std::vector<SolutionMessage*> fixes;
    Trajectory() = default;
    Trajectory(const Trajectory&) = delete;
    Trajectory& operator=(const Trajectory&) = delete;
    ~Trajectory()
    {
        for (SolutionMessage* m : fixes) {
            delete m;
        }
    }
};

// Size and timing of the receiver track.
struct Track
{
    std::int32_t startWeek = 0;
    double startSeconds = 0.0;
    std::int32_t epochCount = 0;
    double epochStep = 1.0;  // s, between a static receiver's epochs
    std::int32_t duration = 0;
    double position[3] = {0.0, 0.0, 0.0};  // header position: deg, deg, m
};

// A static start taken to its millisecond (halves up), once: the output instants are whole
// milliseconds from it, and a start between two (504000.0005) put rows of a 100 ms step 99 and
// 101 ms apart in turn.
double startToMillisecond(double seconds)
{
    return std::floor(seconds * 1000.0 + 0.5) / 1000.0;
}

// The next AGPS time after a row at epoch t: due advanced by the smallest whole number of
// seconds, at least 1, that puts it after t (beyond the instant margin, the bound of the row
// test), its fraction kept. With epochs 1 s apart or closer that is 1 s, as before; after a
// longer epoch step it does not lag behind, so shorter epochs later get no burst of rows.
Tow nextAgpsTimeAfter(const Tow& due, const Tow& t)
{
    const double late = t - due;  // at least -INSTANT_TOLERANCE: a row was due
    const long steps = std::max(1L, static_cast<long>(std::floor(late + INSTANT_TOLERANCE)) + 1);
    return Tow(due.getWeek(), static_cast<long>(due.getSec()) + steps, due.getFrac());
}

float receivedPower(double range)
{
    return static_cast<float>(10.0
                              * std::log10(POWER_NUMERATOR / (POWER_DENOMINATOR * range * range)));
}

// A message's assignment keeps no observation whose array it cannot allocate. In a run that is an
// exhausted allocation (code 7 at the export), not rows without their satellites.
void copyMessage(RangeMeasMessage& to, const RangeMeasMessage& from)
{
    to = from;
    if (from.obs != nullptr && to.numObs != from.numObs) {
        throw std::bad_alloc();
    }
}

class ScenarioRun
{
public:
    ScenarioRun(const ScenarioSettings& settings, RunFiles& files)
        : settings_(settings), files_(files)
    {}

    void setUp();
    void runEpochs();

private:
    void buildStaticTrack();
    void buildNmeaTrack();
    void registerNavigationData();
    void writeHeaders();
    bool takeEphemeridesInForce(const Tow& t);
    void refreshEphemerides(std::int32_t epoch, const Tow& t, bool changed);
    Tow rowHorizon(std::int32_t epoch, const Tow& epochTime) const;
    void writeRows(const Tow& epochTime, const Tow& bound);

    const ScenarioSettings& settings_;
    RunFiles& files_;
    Trajectory trajectory_;
    Track track_;
    AlmanacStore almanac_;
    EphemerisStore ephemerides_;
    // With an ephemeris file: all its records, and per PRN the one the store holds.
    EphemerisSeries fileEphemerides_;
    const EphemerisRecord* inForce_[MAX_PRN] = {};
    IonoStore iono_;
    std::unique_ptr<MeasurementGenerator> measurements_ = std::make_unique<MeasurementGenerator>();
    std::unique_ptr<NavMessageGenerator> navigation_ = std::make_unique<NavMessageGenerator>();
    SolutionMessage epochSolution_;
    RangeMeasMessage epochMessage_;
    RangeMeasMessage rowMessage_;
    RangeHistory anchors_[32];
    RangeHistory fits_[32];
    Tow outputInstant_;
    Tow nextOutputInstant_;
    Tow nextAgpsTime_;
    Tow ephemerisReference_;  // a run from the almanac: the time its ephemerides were moved to
};

void ScenarioRun::buildStaticTrack()
{
    track_.startWeek = settings_.GPS_Week;
    track_.startSeconds = startToMillisecond(settings_.GPS_Start_Time_in_sec);
    const auto week = static_cast<std::int16_t>(settings_.GPS_Week);
    epochSolution_.timeTag = GpsWeekTime(track_.startSeconds, week);
    epochSolution_.dataTime = RcvrTaggedTime(0, Tow(week, track_.startSeconds), 0.0);
    epochSolution_.latitude = settings_.lla[0];
    epochSolution_.longitude = settings_.lla[1];
    epochSolution_.altitude = settings_.lla[2];
    llaToECEF(settings_.lla[0] / 180.0 * PI, settings_.lla[1] / 180.0 * PI, settings_.lla[2],
              epochSolution_.ant_pos_wgs);
    track_.epochCount = settings_.Duration_in_sec;
    track_.epochStep = 1.0;
    track_.duration = settings_.Duration_in_sec;
    for (int k = 0; k < 3; ++k) {
        track_.position[k] = settings_.lla[k];
    }
}

void ScenarioRun::buildNmeaTrack()
{
    if (!isValidTrackDate(settings_.Simulation_Year, settings_.Simulation_Mon,
                          settings_.Simulation_Day)) {
        throw PelmorException(
            8,
            "A trajectory needs a valid Simulation_Year, Simulation_Mon and "
            "Simulation_Day (the UTC date of its first fix, from 6 January 1980 on)");
    }
    readNMEAFile(settings_.Source_NMEA_file, static_cast<std::uint16_t>(settings_.Simulation_Year),
                 static_cast<std::uint16_t>(settings_.Simulation_Mon),
                 static_cast<std::uint16_t>(settings_.Simulation_Day), trajectory_.fixes,
                 settings_.fileNames);
    const std::vector<SolutionMessage*>& fixes = trajectory_.fixes;
    const Tow first = fixes.front()->dataTime.getGpsTime();
    const Tow last = fixes.back()->dataTime.getGpsTime();
    track_.epochCount = static_cast<std::int32_t>(fixes.size());
    track_.duration =
        (last.getWeek() - first.getWeek()) * 604800 + (last.getSec() - first.getSec());
    track_.startWeek = first.getWeek();
    track_.startSeconds = first.secondsOfWeek();
    track_.position[0] = fixes.front()->latitude;
    track_.position[1] = fixes.front()->longitude;
    track_.position[2] = fixes.front()->altitude;
}

void ScenarioRun::registerNavigationData()
{
    registerSatellites(navigation_.get(), ephemerides_, almanac_);
}

void ScenarioRun::writeHeaders()
{
    const auto week = static_cast<std::int16_t>(track_.startWeek);
    const auto seconds = truncateToInt<std::int32_t>(track_.startSeconds);
    if (files_.ephemerisOut) {
        writeEphemerisHeader(track_.position, files_.ephemerisOut.get(), settings_.scenariotitle,
                             week, seconds, track_.duration, settings_.Version);
    }
    if (files_.measurementOut) {
        writeMeasurementHeader(track_.position, files_.measurementOut.get(),
                               settings_.scenariotitle, week, seconds, track_.duration,
                               settings_.Version);
    }
    if (files_.agpsOut) {
        writeAgpsHeader(track_.position, files_.agpsOut.get(), settings_.scenariotitle, week,
                        seconds, track_.duration, 32, settings_.Version);
    }
}

void ScenarioRun::setUp()
{
    // Receiver track.
    if (settings_.Static) {
        buildStaticTrack();
    } else {
        buildNmeaTrack();
    }
    const Tow start(static_cast<std::int16_t>(track_.startWeek), track_.startSeconds);

    // Navigation-message UTC parameters from the start time.
    setNavUtcParameters(&navigation_->navParams, start);

    // Troposphere and elevation mask.
    SimulatorConfig config = measurements_->getConfig();
    if (settings_.doTropo) {
        config.tropoModel = "NATO";
    }
    measurements_->setConfig(config);

    IonoRecord iono{};
    bool anyCoefficient = false;
    for (int k = 0; k < 4; ++k) {
        iono.alpha[k] = settings_.iono_params_alpha[k];
        iono.beta[k] = settings_.iono_params_beta[k];
        anyCoefficient = anyCoefficient || iono.alpha[k] != 0.0 || iono.beta[k] != 0.0;
    }
    if (anyCoefficient) {
        iono.header.week = static_cast<std::int16_t>(track_.startWeek);
        // Truncated toward zero; a start before the week stays defined (modulo 2^32).
        iono.header.seconds =
            static_cast<std::uint32_t>(truncateToInt<std::int32_t>(track_.startSeconds));
    } else {
        iono.header.week = EMPTY_RECORD_WEEK;
    }
    iono_.clear();
    iono_.set(iono);
    navigation_->setIonoParams(iono);

    config = measurements_->getConfig();
    config.elevationMask = settings_.Mask_in_deg;
    measurements_->setConfig(config);

    // Almanac and ephemerides.
    if (readYumaAlmanac(track_.startWeek, settings_.Almanac_File.c_str(), &almanac_,
                        settings_.fileNames)
        == 0) {
        throw PelmorException(5, "Almanac_File");
    }
    if (files_.ephemerisIn) {
        const std::vector<EphemerisRecord> rows =
            readEphemerisRows(files_.ephemerisIn.get(), static_cast<std::int16_t>(track_.startWeek),
                              settings_.Ephemeris_File);
        if (std::ferror(files_.ephemerisIn.get()) != 0) {
            throwReadError(settings_.Ephemeris_File);
        }
        fileEphemerides_ = EphemerisSeries(rows, start);
        // As an almanac without entries: a run would go on with no ephemeris at all.
        if (fileEphemerides_.empty()) {
            throw PelmorException(5, "Ephemeris_File holds no ephemeris");
        }
        // A file of another day or week, or whose ephemerides in force at the start are too old
        // or too new there, would give rows without a satellite, and exit 0.
        if (!fileEphemerides_.usableAt(start, EPHEMERIS_AGE_LIMIT)) {
            throw PelmorException(5, "Ephemeris_File " + settings_.Ephemeris_File
                                         + " holds no ephemeris for the run's start ("
                                         + fileEphemerides_.toeSpan() + ")");
        }
        files_.ephemerisIn.reset();
        takeEphemeridesInForce(start);
    } else {
        ephemerisFromAlmanac(almanac_, &ephemerides_);
        ephemerisReference_ = Tow(0, 0.0);
    }
    registerNavigationData();
    // Every input is read and judged above (the track and its date, the almanac, the ephemeris
    // file): only now are the outputs' new files made, so a run refused for its inputs creates
    // nothing.
    openRunOutputs(files_);
    writeHeaders();
    checkRunOutputs(settings_, files_);
}

// The store of a run from an ephemeris file holds, per PRN, the file's record in force at t.
// True when that changed for some PRN: a new data set, broadcast and written as a refresh is.
// The store is filled anew then, so its refusals (an IODC it holds already) cannot keep a record
// in force after its time.
bool ScenarioRun::takeEphemeridesInForce(const Tow& t)
{
    bool changed = false;
    for (int prn = 1; prn <= MAX_PRN; ++prn) {
        const EphemerisRecord* rec = fileEphemerides_.inForce(prn, t);
        changed = changed || rec != inForce_[prn - 1];
        inForce_[prn - 1] = rec;
    }
    if (changed) {
        ephemerides_.clear();
        for (const EphemerisRecord* rec : inForce_) {
            if (rec != nullptr) {
                ephemerides_.add(*rec);
            }
        }
    }
    return changed;
}

void ScenarioRun::refreshEphemerides(std::int32_t epoch, const Tow& t, bool changed)
{
    const double age = (t.getWeek() - ephemerisReference_.getWeek()) * 604800.0
                       + (t.secondsOfWeek() - ephemerisReference_.secondsOfWeek());
    const bool fromAlmanac = settings_.Ephemeris_File.empty();
    // A file run's store changes only with the records in force: registered again unchanged, it
    // would change nothing (the generator refuses a record of a time it holds).
    const bool due = fromAlmanac ? age >= EPHEMERIS_REFRESH_AGE : changed;
    if (epoch != 0 && !due) {
        return;
    }
    if (fromAlmanac) {
        ephemerisReference_ = t;
        for (int prn = 1; prn <= MAX_PRN; ++prn) {
            if (EphemerisRecord* eph = ephemerides_.get(prn)) {
                rereferenceEphemeris(eph, t, true);
            }
        }
        if (files_.ephemerisOut) {
            writeEphemerisBlock(ephemerides_, files_.ephemerisOut.get());
        }
    }
    registerNavigationData();
}

// How far the rows of epoch i (i > 0) reach: a static receiver's to the next epoch. A track's
// fixes need not be evenly spaced (a log with a dropout), so its rows reach no further than the
// step that led to the fix, over which the epoch's model was fitted, and never past the next fix;
// the rows beyond that wait for the next fix's model, which spans them.
Tow ScenarioRun::rowHorizon(std::int32_t epoch, const Tow& epochTime) const
{
    if (settings_.Static) {
        return epochTime + track_.epochStep;
    }
    const std::vector<SolutionMessage*>& fixes = trajectory_.fixes;
    const auto i = static_cast<std::size_t>(epoch);
    const Tow reach =
        epochTime + (fixes[i]->dataTime.getGpsTime() - fixes[i - 1]->dataTime.getGpsTime());
    if (i + 1 < fixes.size()) {
        const Tow next = fixes[i + 1]->dataTime.getGpsTime();
        return next < reach ? next : reach;
    }
    return reach;
}

void ScenarioRun::writeRows(const Tow& epochTime, const Tow& bound)
{
    const double interval = settings_.outputRngDataIntvlMs * INTERVAL_SCALE;
    const std::uint32_t count = epochMessage_.numObs;
    copyMessage(rowMessage_, epochMessage_);
    // A satellite's fit depends only on its anchor, the epoch and its observation. Once a row of
    // this epoch has fitted it (the fit then carries the epoch's time), the next rows would fit
    // the same again: they evaluate it directly. Only with one observation per PRN, since the
    // anchors are per PRN.
    bool fitted[256] = {};
    bool uniquePrns = true;
    {
        bool seen[256] = {};
        for (std::uint32_t k = 0; k < count; ++k) {
            const int prn = epochMessage_.obs[k].prn;
            uniquePrns = uniquePrns && !seen[prn];
            seen[prn] = true;
        }
    }
    while (outputInstant_ - bound <= INSTANT_TOLERANCE) {
        rowMessage_.dataTime = RcvrTaggedTime(0, outputInstant_, 0.0);
        const Tow firstBit = navBitStart(outputInstant_);
        const Tow endBit = navBitStart(nextOutputInstant_);
        for (std::uint32_t k = 0; k < count; ++k) {
            const RangeObservation& obs = epochMessage_.obs[k];
            RangeObservation& row = rowMessage_.obs[k];
            const int prn = obs.prn;
            // The range model and the files know PRN 1 to 32 only.
            if (prn == 0 || prn > MAX_PRN) {
                continue;
            }
            row.freq_dot = navDataValue(navigation_.get(), static_cast<std::uint32_t>(prn),
                                        outputInstant_, nextOutputInstant_, firstBit, endBit);

            RangeHistory& anchor = anchors_[prn - 1];
            RangeHistory& fit = fits_[prn - 1];
            ModelledRange sample;
            if (fitted[k]) {
                sample = evaluateRangeHistory(anchor, fit, obs, outputInstant_);
            } else {
                sample = rangeAtInstant(&anchor, &fit, epochTime, obs, outputInstant_,
                                        settings_.outputRngDataIntvlMs);
                fitted[k] = uniquePrns && fit.prn == obs.prn && fit.tow == epochTime;
            }
            row.pr = sample.range;
            row.freq = sample.doppler;
            row.cn0 = receivedPower(row.pr);
        }
        if (files_.measurementOut) {
            writeMeasurementRow(rowMessage_, files_.measurementOut.get(), &settings_);
        }
        outputInstant_ = nextOutputInstant_;
        nextOutputInstant_ = outputInstant_ + interval;
    }
    for (std::uint32_t k = 0; k < count; ++k) {
        const int prn = epochMessage_.obs[k].prn;
        if (prn >= 1 && prn <= MAX_PRN) {
            anchors_[prn - 1] = fits_[prn - 1];
        }
    }
}

void ScenarioRun::runEpochs()
{
    const double interval = settings_.outputRngDataIntvlMs * INTERVAL_SCALE;
    const auto startWeek = static_cast<std::int16_t>(track_.startWeek);
    for (std::int32_t i = 0; i < track_.epochCount; ++i) {
        if (settings_.Static) {
            epochSolution_.dataTime =
                RcvrTaggedTime(0, Tow(startWeek, i + track_.startSeconds), 0.0);
        } else {
            epochSolution_ = *trajectory_.fixes[static_cast<std::size_t>(i)];
        }
        const Tow t = epochSolution_.dataTime.getGpsTime();
        if (i == 0) {
            nextAgpsTime_ = t;
        }
        const bool fromFile = !settings_.Ephemeris_File.empty();
        const bool changed = fromFile && takeEphemeridesInForce(t);
        refreshEphemerides(i, t, changed);
        if (fromFile && (i == 0 || changed) && files_.ephemerisOut) {
            writeEphemerisBlock(ephemerides_, files_.ephemerisOut.get());
        }

        measurements_->generate(epochSolution_, &ephemerides_, &almanac_, &iono_, nullptr);
        // Message 0 (C/A on L1) is always enabled by the run's configuration.
        if (const RangeMeasMessage* first = measurements_->getMessage(0)) {
            copyMessage(epochMessage_, *first);
        }
        const SatelliteTable* table = measurements_->getSatelliteTable();
        for (std::uint32_t k = 0; k < epochMessage_.numObs; ++k) {
            RangeObservation& obs = epochMessage_.obs[k];
            if (const SatelliteRecord* rec = table->findByPrn(obs.prn)) {
                obs.phase_ambiguity = rec->elevation;
                obs.phase_amb_accuracy = rec->azimuth;
            }
        }

        if (nextAgpsTime_ - t <= INSTANT_TOLERANCE) {
            if (files_.agpsOut) {
                writeAgpsRow(epochMessage_, files_.agpsOut.get(), &settings_);
            }
            nextAgpsTime_ = nextAgpsTimeAfter(nextAgpsTime_, t);
        }

        const Tow epochTime = epochMessage_.dataTime.getGpsTime();
        if (i == 0) {
            for (std::uint32_t k = 0; k < epochMessage_.numObs; ++k) {
                const RangeObservation& obs = epochMessage_.obs[k];
                if (obs.prn >= 1 && obs.prn <= MAX_PRN) {
                    anchors_[obs.prn - 1] = firstRangeAnchor(obs, epochTime);
                }
            }
            outputInstant_ = epochMessage_.dataTime.getRcvrTime();
            nextOutputInstant_ = outputInstant_ + interval;
        } else {
            writeRows(epochTime, rowHorizon(i, epochTime));
        }
        // A failed write (a full disk) ends the run now rather than after the last epoch.
        checkRunOutputs(settings_, files_);
    }
}

}  // namespace

void runScenario(std::string settingsFile)
{
    // Set-up order: the settings are read and checked; the named files are checked in the fixed
    // order of openRunFiles (inputs opened, outputs only checked); the track, the almanac and the
    // ephemeris file are read (setUp); then the outputs' new files are made and their headers
    // written. They take the outputs' names when the run has succeeded (closeRunFiles); on any
    // failure the RunFiles owner removes them.
    const ScenarioSettings settings = readSettingsFile(settingsFile);
    checkScenarioSettings(settings);
    RunFiles files;
    {
        openRunFiles(settings, files, settingsFile);
        auto run = std::make_unique<ScenarioRun>(settings, files);
        run->setUp();
        run->runEpochs();
        closeRunFiles(settings, files);
    }
}

}  // namespace pelmor
