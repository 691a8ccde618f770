// iconv_open, iconv and iconv_close of the statically linked scourwell-rescue: the
// strict conversions of strict_iconv.h in place of the C library's, which would load
// the running system's gconv modules. Linked into that program alone, ahead of the C
// library, so that the linker never takes the C library's.

#include "strict_iconv.h"

#include <iconv.h>

extern "C" {

iconv_t iconv_open(const char* toCode, const char* fromCode) noexcept {
    const TStrictConversion* conversion = OpenStrictConversion(toCode, fromCode);
    return conversion != nullptr ? const_cast<TStrictConversion*>(conversion) : reinterpret_cast<iconv_t>(-1);
}

std::size_t iconv(iconv_t descriptor, char** in, std::size_t* inLeft, char** out,
                  std::size_t* outLeft) noexcept {
    return StrictConvert(static_cast<const TStrictConversion*>(descriptor), in, inLeft, out, outLeft);
}

int iconv_close(iconv_t) noexcept {
    return 0;  // the conversions are constants
}
}
