# The rescue archive scourwell-rescue-<version>-linux-x86_64.tar.gz, made by the native
# build: scourwell-rescue, sfdat, sf.dat, LISEZMOI-secours.txt and SHA256SUMS in one
# folder, for a technician who boots a live Linux with no compiler and no libhivex.
# The programs are linked statically: nothing of the running system's C library is
# used, so they start whatever its version (a dynamically linked glibc program refuses
# to start on an older glibc, with the status that means "found" to a script). What
# they need of the kernel is stated below, in LISEZMOI-secours.txt and in
# programs/rescue/README.md.
if(NOT TARGET scourwell-rescue OR SCOURWELL_SANITIZE)
    return()
endif()

# The oldest kernel the programs run on: statx's mount ID (STATX_MNT_ID) came with
# Linux 5.8, memfd_create with 3.17; the tool refuses a kernel without the first.
set(SCOURWELL_KERNEL_FLOOR 5.8)

# Every program of this build, its tests included, links Debian's libhivex.a; it needs
# nothing beyond the C library (its XML output lives in the hivexml program, not here).
find_library(SCOURWELL_HIVEX_ARCHIVE NAMES libhivex.a REQUIRED)
set_property(TARGET PkgConfig::HIVEX PROPERTY INTERFACE_LINK_LIBRARIES ${SCOURWELL_HIVEX_ARCHIVE})
foreach(program scourwell-rescue sfdat)
    # Everything inside, and no symbol table: two builds of one commit give the same
    # bytes, whatever folder they were built in.
    target_link_options(${program} PRIVATE -static -s)
endforeach()
# libhivex converts names and strings with iconv, which a static glibc does only by
# loading the running system's gconv modules: the program has its own strict
# conversions under iconv's names instead (sfdat converts no text).
target_sources(scourwell-rescue PRIVATE ${CMAKE_SOURCE_DIR}/programs/rescue/iconv_replacement.cpp)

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
