# Ordinary runs through the command-line host, each file compared with its expected copy in
# data/golden/RUN.tar.xz by scripts/compare_csv.awk: text and whole numbers exactly, numbers with
# a point or an exponent within one unit of their last printed digit (the maths library may round
# a last bit differently on another CPU; byte equality of two runs on one machine is pinned by the
# determinism tests).
#   cmake -DHOST=... -DDATA=... -DEXAMPLE=... -DWORK=... -DGOLDEN=... -DAWK=... -DCOMPARE=...
#         [-DREFRESH=1 -DTAR=... -DXZ=...] -P golden_runs.cmake
# With REFRESH=1 the script writes the files of the runs as the new expected copies.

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
set(RUN_NAMES example static_2h static_20ms static_10ms from_ephemeris from_ephemeris_2h car_track
              midnight_track)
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
Ephemeris_File = ../static_2h_last_block.csv
")
# The two-hour run's whole ephemeris output: its first block is in force for the first hour, its
# second (Toc 503600) from then on. from_ephemeris reads the second block alone, one ephemeris per
# PRN, as this run did before an ephemeris file could hold several.
string(REPLACE "static_2h_last_block.csv" "static_2h/ephemerides.csv" RUN_from_ephemeris_2h
               "${RUN_from_ephemeris}")
string(REPLACE "Duration_in_sec = 3600" "Duration_in_sec = 7200" RUN_from_ephemeris_2h
               "${RUN_from_ephemeris_2h}")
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

# The files each run writes.
set(RUN_FILES measurements.csv agps.csv ephemerides.csv)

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
    if(name STREQUAL "static_2h")
        # Its preamble and title lines and its last block (Toc, the 13th cell, 503600).
        file(STRINGS "${dir}/ephemerides.csv" lines)
        set(block "")
        set(n 0)
        foreach(line IN LISTS lines)
            math(EXPR n "${n} + 1")
            string(REPLACE "," ";" cells "${line}")
            list(LENGTH cells count)
            set(toc "")
            if(count GREATER 12)
                list(GET cells 12 toc)
            endif()
            if(n LESS_EQUAL 2 OR toc STREQUAL "503600")
                string(APPEND block "${line}\n")
            endif()
        endforeach()
        file(WRITE "${WORK}/static_2h_last_block.csv" "${block}")
    endif()
endforeach()

if(REFRESH)
    # GNU tar and xz, as cmake's tar stores each file's own mode and owner: with these fixed (and
    # the time stamps, the order, single-threaded xz), an unchanged file gives an unchanged
    # archive whoever refreshes it under whatever umask.
    if(NOT TAR OR NOT XZ)
        message(FATAL_ERROR "refreshing needs GNU tar and xz (TAR=${TAR}, XZ=${XZ})")
    endif()
    foreach(name ${RUN_NAMES})
        execute_process(COMMAND "${TAR}" --format=gnu --blocking-factor=1 --owner=root:0
                                --group=root:0 --mode=0644 --mtime=@1577836800 -cf - -- ${RUN_FILES}
                        COMMAND "${XZ}" -6 -T1 --check=crc64 -c
                        WORKING_DIRECTORY "${WORK}/${name}" OUTPUT_FILE "${GOLDEN}/${name}.tar.xz"
                        RESULTS_VARIABLE rcs)
        if(NOT rcs STREQUAL "0;0")
            message(FATAL_ERROR "could not write ${GOLDEN}/${name}.tar.xz")
        endif()
        message("wrote ${GOLDEN}/${name}.tar.xz")
    endforeach()
    file(REMOVE_RECURSE "${WORK}")
    return()
endif()

set(failed 0)
set(compared 0)
set(differ 0)
foreach(name ${RUN_NAMES})
    set(want "${WORK}/expected/${name}")
    if(NOT EXISTS "${GOLDEN}/${name}.tar.xz")
        message(SEND_ERROR "${name}: no expected copies (${GOLDEN}/${name}.tar.xz)")
        set(failed 1)
        continue()
    endif()
    file(ARCHIVE_EXTRACT INPUT "${GOLDEN}/${name}.tar.xz" DESTINATION "${want}")
    file(GLOB expected RELATIVE "${want}" "${want}/*")
    file(GLOB written RELATIVE "${WORK}/${name}" "${WORK}/${name}/*.csv")
    list(SORT expected)
    list(SORT written)
    if(NOT expected STREQUAL written)
        message(SEND_ERROR "${name}: wrote [${written}], expected [${expected}]")
        set(failed 1)
    endif()
    foreach(file ${expected})
        if(NOT EXISTS "${WORK}/${name}/${file}")
            continue()
        endif()
        execute_process(COMMAND "${AWK}" -F, -f "${COMPARE}"
                                "${want}/${file}" "${WORK}/${name}/${file}"
                        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
        string(STRIP "${out}${err}" out)
        math(EXPR compared "${compared} + 1")
        if(NOT rc EQUAL 0)
            message(SEND_ERROR "${name}/${file}: ${out}")
            set(failed 1)
        elseif(out MATCHES "^([0-9]+) value")
            message("${name}/${file}: ${out}")
            math(EXPR differ "${differ} + ${CMAKE_MATCH_1}")
        endif()
    endforeach()
endforeach()
message("${compared} files compared, ${differ} value(s) differ by one unit in their last digit")
if(failed)
    message(FATAL_ERROR "the runs differ from their expected copies; the files are in ${WORK}")
endif()
file(REMOVE_RECURSE "${WORK}")
