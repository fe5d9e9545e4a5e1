# Ordinary runs through the command-line host, each file pinned by its SHA-256: a change that
# alters what an ordinary run writes, by a single byte, fails here.
#   cmake -DHOST=... -DDATA=... -DEXAMPLE=... -DWORK=... [-DPRINT=1] -P golden_runs.cmake
# With PRINT=1 the script prints the table of the files it wrote instead of checking it.

set(ALMANAC_2020 "${DATA}/almanac/yuma_wk2086_toa503808_2020-01-03.txt")
set(ALMANAC_2015 "${DATA}/almanac/yuma_wk1843_toa319488_2015-05-06.txt")
set(IONO "iono_params_alpha = 0.7451e-08 -0.1490e-07 -0.5960e-07 0.1192e-06
iono_params_beta = 0.9216e+05 -0.1147e+06 -0.1311e+06 0.7209e+06
")
set(OUTPUTS "csvFile = measurements.csv
AGPSFile = agps.csv
ephcsvFile = ephemerides.csv
")

# The runs: a name and its settings (the outputs are added to each).
set(RUN_NAMES example static_2h static_20ms static_10ms from_ephemeris car_track midnight_track)
file(READ "${EXAMPLE}/settings.txt" RUN_example)
set(RUN_static_2h "Static = 1
Latitude_in_deg = -33.87
Longitude_in_deg = 151.21
Altitude_in_m = 58
GPS_Week = 2086
GPS_Start_Time_in_sec = 500000
Duration_in_sec = 7200
outputRngDataIntvlMs = 1000
Mask_in_deg = 10
doTropo = 0
Almanac_File = ${ALMANAC_2020}
scenariotitle = Two hours
")
set(RUN_static_20ms "Static = 1
Latitude_in_deg = 60.17
Longitude_in_deg = 24.94
Altitude_in_m = 20
GPS_Week = 2086
GPS_Start_Time_in_sec = 345600
Duration_in_sec = 60
outputRngDataIntvlMs = 20
Mask_in_deg = 0
doTropo = 1
${IONO}Almanac_File = ${ALMANAC_2020}
")
# Rows at 10 ms: every other row begins at a half-bit instant, and its bit must be the one the
# rounding rule names.
set(RUN_static_10ms "Static = 1
Latitude_in_deg = 45
Longitude_in_deg = -75
Altitude_in_m = 100
GPS_Week = 2086
GPS_Start_Time_in_sec = 432000
Duration_in_sec = 60
outputRngDataIntvlMs = 10
Mask_in_deg = 5
doTropo = 0
Almanac_File = ${ALMANAC_2020}
")
set(RUN_from_ephemeris "Static = 1
Latitude_in_deg = -33.87
Longitude_in_deg = 151.21
Altitude_in_m = 58
GPS_Week = 2086
GPS_Start_Time_in_sec = 500000
Duration_in_sec = 3600
outputRngDataIntvlMs = 1000
Mask_in_deg = 10
doTropo = 1
${IONO}Almanac_File = ${ALMANAC_2020}
Ephemeris_File = ../static_2h/ephemerides.csv
")
set(RUN_car_track "Static = 0
Simulation_Year = 2016
Simulation_Mon = 4
Simulation_Day = 11
Source_NMEA_file = ${DATA}/nmea/car_spb_2016-04-11_gga_rmc_gsv.nmea
outputRngDataIntvlMs = 1000
Mask_in_deg = 5
doTropo = 1
${IONO}Almanac_File = ${ALMANAC_2015}
dopplerWindow = 300
codePhaseWindow = 10
")
set(RUN_midnight_track "Static = 0
Simulation_Year = 2019
Simulation_Mon = 3
Simulation_Day = 8
Source_NMEA_file = ${DATA}/nmea/gga_only_midnight_crossing.nmea
outputRngDataIntvlMs = 200
Mask_in_deg = 5
doTropo = 1
Almanac_File = ${ALMANAC_2020}
")

set(EXPECTED
    "example/measurements.csv 3ebdf0e6c6c5f0fee76d92df191ea9175147b87d3be429f18ab92f2b60451398"
    "example/agps.csv 06ce3a9e9610ee6d561f17c7e766d17a184cc0e2ef3dadd95180626b44679235"
    "example/ephemerides.csv d8ac9039d53f9544ff6cac156921eb2afb74c268f9c6f06c444430f5ec4428e3"
    "static_2h/measurements.csv 8b170f2a80fd3218ef7496ab4f8ebc985a1dafff663f5de3790965256494b8e3"
    "static_2h/agps.csv 8c92fd556a298446a813123e247c63abb3e633c8b69baaeeb46630ba813464de"
    "static_2h/ephemerides.csv 847259fe057452986d911478e994e807c5f650975433a452e18b2ed19fe6774b"
    "static_20ms/measurements.csv 7b449ee35fd31608565044d0e78fd29b2aab0b7dea795dacf067fcbf9b70d17f"
    "static_20ms/agps.csv 212d30d1aff4f99780469f8672f4319ca68a7c5425a7e775dd0d614dd4c8b491"
    "static_20ms/ephemerides.csv aadd7392d7714885fef37fdd81c97a0c88a50c1bd78228ece2bc5e645939a826"
    "static_10ms/measurements.csv 1f967ca3ed2f75d7d3cef26396265b3b0e2831b43007261d2b275d9762c09e3e"
    "static_10ms/agps.csv 62b78c3b6ff3da8c35463107f968725df861c56c0327d9605bfc3b1578a5424e"
    "static_10ms/ephemerides.csv 8e54c544f6422c88419d74b47141d77fe6848360c0d8fa2babd82d5014aeb63c"
    "from_ephemeris/measurements.csv ceb8aa7ca4e01c1f156aad3a40fdf9aabecef6a344d19c9137937bf9b502cb6a"
    "from_ephemeris/agps.csv e5771b3daf847f3783c415fba3496da3cdd1b7542271e21cae1d2c50333a0026"
    "from_ephemeris/ephemerides.csv e6b80c1b283636b9b78e703fd1a4d631fc316165ba08bddaa885b889427c29f4"
    "car_track/measurements.csv 1fa09bb797fb25b474c28fe1ae76152517a9bab6d4fc5467660cafa7754ddea3"
    "car_track/agps.csv 0fbf452b5e2858734ad0a2735ba2d1cf3cb4472fae908088ad3592b536b221eb"
    "car_track/ephemerides.csv b0e36d493a7483c8e9634201209bbd398b9ab9d25c04f7a18ef9cdfc1b0bd355"
    "midnight_track/measurements.csv 9c142e6b9d69b95934b9e3750542a2bbaf12da7d19289b489b689ceed5999263"
    "midnight_track/agps.csv c22c2a44bd54a042310c8c7c8558011c12a67ea0df0d8ae6f733e1fb2e0cbebc"
    "midnight_track/ephemerides.csv ac929baaf5406f3eb4a6e46bfcc73f746797034239173f1c3a10e3c0b2aa633c")

file(REMOVE_RECURSE "${WORK}")
foreach(name ${RUN_NAMES})
    set(dir "${WORK}/${name}")
    file(MAKE_DIRECTORY "${dir}")
    if(name STREQUAL "example")
        file(COPY "${EXAMPLE}/almanac_wk2086.yuma" DESTINATION "${dir}")
        file(WRITE "${dir}/settings.txt" "${RUN_example}")
    else()
        file(WRITE "${dir}/settings.txt" "${RUN_${name}}${OUTPUTS}")
    endif()
    execute_process(COMMAND "${HOST}" settings.txt WORKING_DIRECTORY "${dir}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "run ${name} ended with ${rc}: ${out}${err}")
    endif()
endforeach()

set(failed 0)
foreach(entry ${EXPECTED})
    separate_arguments(parts UNIX_COMMAND "${entry}")
    list(GET parts 0 file)
    list(GET parts 1 want)
    file(SHA256 "${WORK}/${file}" got)
    if(PRINT)
        message("    \"${file} ${got}\"")
    elseif(NOT got STREQUAL want)
        message(SEND_ERROR "${file}: SHA-256 ${got}, expected ${want}")
        set(failed 1)
    endif()
endforeach()
if(NOT failed AND NOT PRINT)
    file(REMOVE_RECURSE "${WORK}")
endif()
