# Cross build for 32-bit Windows: the program we ship.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(SCOURWELL_MINGW i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
