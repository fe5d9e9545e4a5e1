# Makes the comma locales of the host-locale test into OUT with localedef, from the locale
# sources of Debian's "locales" package; the system's locales are left as they are.
#   cmake -DLOCALEDEF=... -DOUT=... -P make_locales.cmake
file(MAKE_DIRECTORY "${OUT}")
foreach(name de_DE ru_RU fr_FR)
    if(NOT EXISTS "/usr/share/i18n/locales/${name}")
        message(FATAL_ERROR "no locale source /usr/share/i18n/locales/${name}: install the package locales")
    endif()
    if(EXISTS "${OUT}/${name}.UTF-8/LC_NUMERIC")
        continue()
    endif()
    execute_process(COMMAND "${LOCALEDEF}" -i ${name} -f UTF-8 "${OUT}/${name}.UTF-8"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "localedef ${name}.UTF-8 ended ${rc}: ${out}${err}")
    endif()
endforeach()
