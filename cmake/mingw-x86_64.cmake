# Cross build for 64-bit Windows: a test vehicle for machines where 32-bit Wine cannot
# run. The program we ship is the 32-bit build.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SCOURWELL_MINGW x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
