# The rule golden_runs and the Windows check compare files by (scripts/compare_csv.awk): each case
# is an expected and an actual file, the exit status wanted (0 equal, 1 different, 2 unreadable)
# and, for files that pass, how many values it must report as differing in their last digit.
#   cmake -DAWK=... -DCOMPARE=.../compare_csv.awk -DWORK=... -P compare_csv_rule.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures 0)

function(check name wantRc wantCount expected actual)
    file(WRITE "${WORK}/${name}.want" "${expected}")
    file(WRITE "${WORK}/${name}.got" "${actual}")
    execute_process(COMMAND "${AWK}" -F, -f "${COMPARE}"
                            "${WORK}/${name}.want" "${WORK}/${name}.got"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(count 0)
    if(out MATCHES "^([0-9]+) value")
        set(count ${CMAKE_MATCH_1})
    endif()
    if(NOT rc EQUAL wantRc OR (rc EQUAL 0 AND NOT count EQUAL wantCount))
        string(STRIP "${out}${err}" out)
        message(SEND_ERROR "${name}: status ${rc} and ${count} value(s) differing, wanted "
                           "${wantRc} and ${wantCount} (${out})")
        math(EXPR n "${failures} + 1")
        set(failures ${n} PARENT_SCOPE)
    endif()
endfunction()

set(ROW "504000100,1,24455606.92550,   0.01585,-157.36,17597046167552,\"1-Jan, 20:00\"\n")
# cases:   name                   status differ expected    actual
check(identical                   0 0 "${ROW}${ROW}"        "${ROW}${ROW}")
check(last_digit_up               0 1 "1,24455606.92550\n"  "1,24455606.92551\n")
check(last_digit_down_padded      0 1 "2,   0.01585\n"      "2,   0.01584\n")
check(through_zero                0 2 "-0.00001,-0.00\n"    "0.00000,0.00\n")
check(carry_into_next_digit       0 1 "9.99\n"              "10.00\n")
check(exponent_form               0 1 "-1.09139364213e-11\n" "-1.09139364214e-11\n")
check(trailing_zeros_dropped      0 1 "0.1\n"               "0.0999999999999\n")
check(two_units                   1 0 "1,24455606.92550\n"  "1,24455606.92552\n")
check(two_units_exponent          1 0 "-1.09139364213e-11\n" "-1.09139364215e-11\n")
check(one_unit_of_coarser_digit   1 0 "1\n"                 "1.9\n")
check(padding_changed             1 0 "2,   0.01585\n"      "2,0.01585\n")
check(same_value_other_text       1 0 "1.0\n"               "1\n")
check(text_differs                1 0 "\"1-Jan, 20:00\"\n"  "\"1-Jan, 20:01\"\n")
check(number_for_text             1 0 "abc\n"               "1\n")
check(beyond_double_precision     1 0 "1125899906842625\n"  "1125899906842626\n")
check(beyond_double_precision_decimal 1 0 "11258999068426.25\n" "11258999068426.26\n")
check(field_missing               1 0 "1,2,3\n"             "1,2\n")
check(field_added                 1 0 "1,2\n"               "1,2,\n")
check(line_missing                1 0 "${ROW}${ROW}"        "${ROW}")
check(line_added                  1 0 "${ROW}"              "${ROW}${ROW}")
check(actual_empty                1 0 "${ROW}"              "")
check(expected_empty              1 0 ""                    "${ROW}")
check(line_end_differs            1 0 "1,2\n"               "1,2\r\n")

# Whole numbers (no point, no exponent) are equal as text: time tags, PRNs, data values and the
# ephemeris integers, in either file; the numbers printed with a point beside them keep the
# last-digit tolerance.
check(whole_number_one_unit       1 0 "504000\n"            "504001\n")
check(whole_number_padded         1 0 "3,   30,x\n"         "3,   31,x\n")
check(whole_number_negative       1 0 "-7\n"                "-8\n")
check(whole_number_in_actual_only 1 0 "0.9\n"               "1\n")
# A measurement row against itself with one cell changed: the cell's text before and after, with
# a neighbour's where the text alone is not found once.
set(MEAS "504000000,1,24455543.05857,-3356.20848,-157.36,-155.91,15.29,17,,,,,,,,3,20250640.10115,-331.26807,-155.72,-144.62,82.78,17\n")
function(check_meas name wantRc wantCount from to)
    string(REPLACE "${from}" "${to}" changed "${MEAS}")
    check(${name} ${wantRc} ${wantCount} "${MEAS}" "${changed}")
    set(failures ${failures} PARENT_SCOPE)
endfunction()
check_meas(time_tag_one_ms        1 0 "504000000,"      "504000001,")
check_meas(prn_changed            1 0 "504000000,1,"    "504000000,2,")
check_meas(data_value_up          1 0 "15.29,17,"       "15.29,18,")
check_meas(data_value_down        1 0 "82.78,17\n"      "82.78,16\n")
check_meas(pseudorange_last_digit 0 1 "24455543.05857," "24455543.05858,")
check_meas(power_last_digit       0 1 "-155.72,"        "-155.71,")
check(agps_bit_number             1 0 "504000,1,-3356.20848,   0.01585,500.00,588.00,18.00,3,20\n"
                                      "504000,1,-3356.20848,   0.01585,500.00,588.00,18.00,2,20\n")

# Every whole-number column of an ephemeris row one up is refused (Sat ID, health, IODC, the
# reserved words, Toc, Toe, AODO, and the zeros %g prints for Af2 and Idot); a real column one
# unit off in its last digit passes.
set(EPH "1,0,0,0,0,1,0,2796202,11184810,11184810,43690,0.000000,504000,0,-1.09139364213e-11,-0.000250818440691,0.000000,0.000000,0.893749234051,0.000000,0.00925016403198,0.000000,5153.594238,504000,0,27900,0.000000,-0.184814570474,0.000000,0.311484146133,0.000000,0.241508364598,-2.47382553618e-09,0")
string(REPLACE "," ";" ephFields "${EPH}")
list(LENGTH ephFields ephCount)
set(wholeColumns 0)
math(EXPR last "${ephCount} - 1")
foreach(i RANGE ${last})
    list(GET ephFields ${i} value)
    if(value MATCHES "^-?[0-9]+$")
        math(EXPR up "${value} + 1")
        set(changed ${ephFields})
        list(REMOVE_AT changed ${i})
        list(INSERT changed ${i} ${up})
        string(REPLACE ";" "," changed "${changed}")
        math(EXPR column "${i} + 1")
        check(ephemeris_column_${column}_one_up 1 0 "${EPH}\n" "${changed}\n")
        math(EXPR wholeColumns "${wholeColumns} + 1")
    endif()
endforeach()
if(NOT ephCount EQUAL 34 OR NOT wholeColumns EQUAL 17)
    message(SEND_ERROR "ephemeris row: ${ephCount} columns, ${wholeColumns} whole, wanted 34 and 17")
    math(EXPR failures "${failures} + 1")
endif()
string(REPLACE ",5153.594238," ",5153.594239," ephReal "${EPH}")
check(ephemeris_real_last_digit   0 1 "${EPH}\n" "${ephReal}\n")

# A file that is not there is a failure (status 2), not an empty file.
function(check_missing name want got)
    execute_process(COMMAND "${AWK}" -F, -f "${COMPARE}" "${want}" "${got}"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT rc EQUAL 2)
        message(SEND_ERROR "${name}: status ${rc}, wanted 2")
        math(EXPR n "${failures} + 1")
        set(failures ${n} PARENT_SCOPE)
    endif()
endfunction()
check_missing(missing_actual "${WORK}/identical.want" "${WORK}/absent")
check_missing(missing_expected "${WORK}/absent" "${WORK}/identical.got")

if(failures)
    message(FATAL_ERROR "${failures} case(s) of the comparison rule failed")
endif()
file(REMOVE_RECURSE "${WORK}")
