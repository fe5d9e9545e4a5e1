# Installed package files: the public header, the CMake package configuration and pelmor.pc.
# The library and host install rules sit beside their targets (src/api, apps).
include(CMakePackageConfigHelpers)

install(FILES ${PROJECT_SOURCE_DIR}/include/pelmor.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(PELMOR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Pelmor)
install(EXPORT PelmorTargets NAMESPACE Pelmor:: DESTINATION ${PELMOR_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/PelmorConfig.cmake.in
    ${PROJECT_BINARY_DIR}/PelmorConfig.cmake
    INSTALL_DESTINATION ${PELMOR_CMAKE_DIR})
# The soname carries the major version, so only the same major version is compatible.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/PelmorConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/PelmorConfig.cmake ${PROJECT_BINARY_DIR}/PelmorConfigVersion.cmake
    DESTINATION ${PELMOR_CMAKE_DIR})

# pelmor.pc locates the prefix from its own directory, so `cmake --install --prefix` anywhere works.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(PELMOR_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH _pelmor_pc_up "/p/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/p")
    string(REGEX REPLACE "/$" "" _pelmor_pc_up "${_pelmor_pc_up}")
    set(PELMOR_PC_PREFIX "\${pcfiledir}/${_pelmor_pc_up}")
endif()
foreach(_dir LIBDIR INCLUDEDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
        set(PELMOR_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
    else()
        set(PELMOR_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
    endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/pelmor.pc.in ${PROJECT_BINARY_DIR}/pelmor.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pelmor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
