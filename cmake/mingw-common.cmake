# What both Windows cross builds share: Debian's mingw-w64 for the triplet that the
# including toolchain file sets in SCOURWELL_MINGW (POSIX thread model).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${SCOURWELL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SCOURWELL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${SCOURWELL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SCOURWELL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
