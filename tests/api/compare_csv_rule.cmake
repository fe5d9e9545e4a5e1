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
check(whole_number                0 1 "504000\n"            "504001\n")
check(two_units                   1 0 "1,24455606.92550\n"  "1,24455606.92552\n")
check(two_units_exponent          1 0 "-1.09139364213e-11\n" "-1.09139364215e-11\n")
check(one_unit_of_coarser_digit   1 0 "1\n"                 "1.9\n")
check(padding_changed             1 0 "2,   0.01585\n"      "2,0.01585\n")
check(same_value_other_text       1 0 "1.0\n"               "1\n")
check(text_differs                1 0 "\"1-Jan, 20:00\"\n"  "\"1-Jan, 20:01\"\n")
check(number_for_text             1 0 "abc\n"               "1\n")
check(beyond_double_precision     1 0 "1125899906842625\n"  "1125899906842626\n")
check(field_missing               1 0 "1,2,3\n"             "1,2\n")
check(field_added                 1 0 "1,2\n"               "1,2,\n")
check(line_missing                1 0 "${ROW}${ROW}"        "${ROW}")
check(line_added                  1 0 "${ROW}"              "${ROW}${ROW}")
check(actual_empty                1 0 "${ROW}"              "")
check(expected_empty              1 0 ""                    "${ROW}")
check(line_end_differs            1 0 "1,2\n"               "1,2\r\n")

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
