# GoogleTest from Debian's source package, built with the project's own compiler, so
# that the native and the Windows builds share one test framework and nothing is
# downloaded at configure time.
set(SCOURWELL_GTEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${SCOURWELL_GTEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

include(GoogleTest)

# scourwell_add_gtest(NAME SOURCES file... LIBRARIES lib... [TIMEOUT seconds] [DESKTOP]
#                     [PROPERTIES name value...])
# One executable per module; every test case becomes one CTest test. Windows
# builds run the executable through Wine (CMAKE_CROSSCOMPILING_EMULATOR).
# DESKTOP: the tests show windows and move the mouse pointer on the one virtual
# screen, so they run one at a time (other tests still run beside them).
# PROPERTIES: more CTest properties for every test case (FIXTURES_REQUIRED...).
function(scourwell_add_gtest name)
    cmake_parse_arguments(ARG "DESKTOP" "TIMEOUT" "SOURCES;LIBRARIES;PROPERTIES" ${ARGN})
    set(extra_properties "")
    if(ARG_DESKTOP)
        set(extra_properties RESOURCE_LOCK desktop)
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${extra_properties} ${ARG_PROPERTIES})
endfunction()

# scourwell_copy_beside_tests(PROGRAM COPY_TARGET): the program's very bytes in the
# tests' build folder, made by COPY_TARGET, so that tests can give it a signature file
# of their own beside it without touching the shipped one.
function(scourwell_copy_beside_tests program copy_target)
    set(copy ${CMAKE_CURRENT_BINARY_DIR}/${program}.exe)
    add_custom_command(OUTPUT ${copy}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${copy}
        DEPENDS ${program}
        VERBATIM)
    add_custom_target(${copy_target} DEPENDS ${copy})
endfunction()
