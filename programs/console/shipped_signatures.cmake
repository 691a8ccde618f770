# Writes HEADER with the SHA-256 of SIGNATURE_FILE, the sf.dat this build ships, so
# that the console cleaner knows it; run at build time, after sf.dat is built.
#   cmake -DSIGNATURE_FILE=... -DHEADER=... -P shipped_signatures.cmake
file(SHA256 "${SIGNATURE_FILE}" digest)
string(CONCAT text "// Written by the build from sf.dat: its SHA-256.\n#pragma once\n\n"
         "#define SCOURWELL_SHIPPED_SIGNATURES_SHA256 L\"${digest}\"\n")
# Rewritten only when it changes, so that nothing is compiled again for nothing.
if(EXISTS "${HEADER}")
    file(READ "${HEADER}" old)
endif()
if(NOT old STREQUAL text)
    file(WRITE "${HEADER}" "${text}")
endif()
