#pragma once
// The four text conversions libhivex asks iconv for (UTF-16LE and Latin-1, to and from
// UTF-8), done strictly and without the C library's conversion modules: a statically
// linked glibc can convert only by loading the running system's gconv modules, which
// an older system's glibc cannot serve and a bare root lacks. A character that the
// target cannot hold, or input that is not valid in its own encoding, is an error,
// never a substituted character: libhivex then writes a name in UTF-16 rather than
// Latin-1, and a name that does not decode is said unreadable.
//
// The calls keep iconv's contract, for iconv_replacement.cpp to expose under iconv's
// own names in the statically linked programs.

#include <cstddef>

struct TStrictConversion;

// The conversion from `fromCode` to `toCode` ("UTF-8", "UTF-16LE", "LATIN1" and their
// usual spellings, in any case); nullptr, with errno EINVAL, for any other.
const TStrictConversion* OpenStrictConversion(const char* toCode, const char* fromCode);

// As iconv(3): converts from *in (*inLeft bytes) into *out (*outLeft bytes of room),
// moving the four past what was converted. Returns 0, or (size_t)-1 with errno EILSEQ
// (input not valid, or a character the target cannot hold: *in is left on it), EINVAL
// (the input ends inside a character) or E2BIG (no room for the next character). With
// `in` or *in null it only resets the state, which these conversions do not have.
std::size_t StrictConvert(const TStrictConversion* conversion, char** in, std::size_t* inLeft, char** out,
                          std::size_t* outLeft);
