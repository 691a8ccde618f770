# The rescue archive scourwell-rescue-<version>-linux-x86_64.tar.gz, made by the native
# build: scourwell-rescue, sfdat, sf.dat, LISEZMOI-secours.txt and SHA256SUMS in one
# folder, for a technician who boots a live Linux with no compiler and no libhivex.
# The programs carry libhivex and the C++ runtime inside and need only the C library
# (glibc) of the system they run on; the oldest one they start on is stated below,
# in LISEZMOI-secours.txt and in the README, and tests/release checks it.
if(NOT TARGET scourwell-rescue OR SCOURWELL_SANITIZE)
    return()
endif()

# The newest glibc symbol version the programs need, as built on Debian 12: glibc 2.36's
# own start-up code asks for 2.34, GCC 12's static unwinder for 2.35 (_dl_find_object)
# and its static C++ runtime for 2.36 (arc4random, behind std::random_device).
set(SCOURWELL_GLIBC_FLOOR 2.36)

# Every program of this build, its tests included, links Debian's libhivex.a; it needs
# nothing beyond the C library (its XML output lives in the hivexml program, not here).
find_library(SCOURWELL_HIVEX_ARCHIVE NAMES libhivex.a REQUIRED)
set_property(TARGET PkgConfig::HIVEX PROPERTY INTERFACE_LINK_LIBRARIES ${SCOURWELL_HIVEX_ARCHIVE})
foreach(program scourwell-rescue sfdat)
    # The C++ runtime inside, and no symbol table: two builds of one commit give the same
    # bytes, whatever folder they were built in.
    target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc -s)
endforeach()

configure_file(LISEZMOI-secours.txt.in ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI-secours.txt @ONLY)

set(rescue_archive ${CMAKE_BINARY_DIR}/scourwell-rescue-${PROJECT_VERSION}-linux-x86_64.tar.gz)
add_custom_command(
    OUTPUT ${rescue_archive}
    COMMAND ${CMAKE_COMMAND}
        -D ARCHIVE=${rescue_archive} -D FOLDER=scourwell-rescue-${PROJECT_VERSION}
        "-D PROGRAMS=$<TARGET_FILE:scourwell-rescue>;$<TARGET_FILE:sfdat>"
        "-D FILES=${SCOURWELL_SIGNATURE_FILE};${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI-secours.txt"
        -P ${CMAKE_CURRENT_SOURCE_DIR}/make_rescue_archive.cmake
    DEPENDS scourwell-rescue sfdat signature_file ${CMAKE_CURRENT_BINARY_DIR}/LISEZMOI-secours.txt
        ${CMAKE_CURRENT_SOURCE_DIR}/make_rescue_archive.cmake
    COMMENT "Making scourwell-rescue-${PROJECT_VERSION}-linux-x86_64.tar.gz"
    VERBATIM)
add_custom_target(rescue_archive ALL DEPENDS ${rescue_archive})
