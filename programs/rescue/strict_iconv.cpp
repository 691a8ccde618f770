/*
 * Converts text between UTF-8 and either UTF-16LE or Latin-1, with the calling convention of
 * iconv, and stops at bad input instead of replacing it. OpenStrictConversion finds the pair of
 * encodings in a constant table; StrictConvert then reads one character into a code point, writes
 * it in the target encoding and advances the caller's pointers once both have worked. Nothing is
 * kept between calls, so a conversion has nothing to free or reset. Failures come back as -1 or
 * null, with the cause in errno.
 */
#include "strict_iconv.h"

#include "utf8.h"

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace {

enum class TCode { Utf8, Utf16Le, Latin1 };

// What reading one character gave.
enum class TRead { Done, Invalid, Cut };

}  // namespace

struct TStrictConversion {
    TCode from;
    TCode to;
};

namespace {

// Each pair has UTF-8 at one end. UTF-16LE to Latin-1, or an encoding to itself, is not listed and
// cannot be opened.
constexpr TStrictConversion kConversions[] = {
    {TCode::Utf16Le, TCode::Utf8},
    {TCode::Utf8, TCode::Utf16Le},
    {TCode::Latin1, TCode::Utf8},
    {TCode::Utf8, TCode::Latin1},
};

// Only `a` is raised to upper case, so `b` must already be in upper case.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != b[i]) {
            return false;
        }
    }
    return true;
}

// The whole name must match: "utf-8" is accepted, but a plain "UTF-16" or a suffix such as
// "//TRANSLIT" is not.
bool CodeNamed(const char* name, TCode& code) {
    for (const char* utf8 : {"UTF-8", "UTF8"}) {
        if (SameName(name, utf8)) {
            code = TCode::Utf8;
            return true;
        }
    }
    for (const char* utf16 : {"UTF-16LE", "UTF16LE"}) {
        if (SameName(name, utf16)) {
            code = TCode::Utf16Le;
            return true;
        }
    }
    for (const char* latin1 : {"LATIN1", "ISO-8859-1", "ISO8859-1", "ISO_8859-1", "L1"}) {
        if (SameName(name, latin1)) {
            code = TCode::Latin1;
            return true;
        }
    }
    return false;
}

// One UTF-8 character, by the tree's one UTF-8 rule: the shortest form only, no
// surrogate, nothing past U+10FFFF; a valid start that the input cuts is Cut.
TRead ReadUtf8(const unsigned char* in, std::size_t left, char32_t& c, std::size_t& length) {
    const std::string_view text(reinterpret_cast<const char*>(in), left);
    length = Utf8SequenceLength(text, c);
    if (length > 0) {
        return TRead::Done;
    }
    return Utf8SequenceCut(text) ? TRead::Cut : TRead::Invalid;
}

// One UTF-16LE character: a surrogate only as the first of a pair followed by its second.
TRead ReadUtf16(const unsigned char* in, std::size_t left, char32_t& c, std::size_t& length) {
    if (left < 2) {
        return TRead::Cut;
    }
    // The low byte comes first. Bytes 3D D8 00 DE give first = 0xD83D and second = 0xDE00, so c =
    // 0x10000 + 0xF400 + 0x200 = 0x1F600.
    const char32_t first = in[0] | (in[1] << 8);
    if (first < 0xD800 || first > 0xDFFF) {
        c = first;
        length = 2;
        return TRead::Done;
    }
    // A second half with no first before it is wrong whatever follows, so it is Invalid and not
    // Cut.
    if (first >= 0xDC00) {
        return TRead::Invalid;
    }
    if (left < 4) {
        return TRead::Cut;
    }
    const char32_t second = in[2] | (in[3] << 8);
    if (second < 0xDC00 || second > 0xDFFF) {
        return TRead::Invalid;
    }
    c = 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    length = 4;
    return TRead::Done;
}

TRead Read(TCode code, const unsigned char* in, std::size_t left, char32_t& c, std::size_t& length) {
    switch (code) {
        case TCode::Utf8:
            return ReadUtf8(in, left, c, length);
        case TCode::Utf16Le:
            return ReadUtf16(in, left, c, length);
        case TCode::Latin1:
            // Needs at least one byte left, which the loop in StrictConvert ensures.
            c = in[0];
            length = 1;
            return TRead::Done;
    }
    return TRead::Invalid;
}

// Writes `c` into `out`, which has room for 4 bytes; returns the bytes written, or 0
// when the target cannot hold it.
std::size_t Write(TCode code, char32_t c, unsigned char* out) {
    switch (code) {
        case TCode::Latin1:
            // The byte is stored even when `c` does not fit; the returned 0 tells the caller to
            // ignore it.
            out[0] = static_cast<unsigned char>(c);
            return c <= 0xFF ? 1 : 0;
        case TCode::Utf16Le:
            if (c < 0x10000) {
                out[0] = static_cast<unsigned char>(c), out[1] = static_cast<unsigned char>(c >> 8);
                return 2;
            }
            // The reverse of ReadUtf16: 0x1F600 leaves 0xF600, written as 3D D8 00 DE.
            c -= 0x10000;
            out[0] = static_cast<unsigned char>((c >> 10) & 0xFF);
            out[1] = static_cast<unsigned char>(0xD8 | (c >> 18));
            out[2] = static_cast<unsigned char>(c & 0xFF);
            out[3] = static_cast<unsigned char>(0xDC | ((c >> 8) & 0x03));
            return 4;
        case TCode::Utf8:
            if (c < 0x80) {
                out[0] = static_cast<unsigned char>(c);
                return 1;
            }
            // U+00E9 takes this branch and gives C3 A9.
            if (c < 0x800) {
                out[0] = static_cast<unsigned char>(0xC0 | (c >> 6));
                out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
                return 2;
            }
            if (c < 0x10000) {
                out[0] = static_cast<unsigned char>(0xE0 | (c >> 12));
                out[1] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
                out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
                return 3;
            }
            out[0] = static_cast<unsigned char>(0xF0 | (c >> 18));
            out[1] = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
            out[2] = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
            return 4;
    }
    return 0;
}

std::size_t Fail(int error) {
    errno = error;
    return static_cast<std::size_t>(-1);
}

}  // namespace

// The target comes first, as in iconv_open. The result points into the constant table and stays
// valid for the whole run.
const TStrictConversion* OpenStrictConversion(const char* toCode, const char* fromCode) {
    TCode to{};
    TCode from{};
    if (toCode != nullptr && fromCode != nullptr && CodeNamed(toCode, to) && CodeNamed(fromCode, from)) {
        for (const TStrictConversion& conversion : kConversions) {
            if (conversion.from == from && conversion.to == to) {
                return &conversion;
            }
        }
    }
    errno = EINVAL;
    return nullptr;
}

std::size_t StrictConvert(const TStrictConversion* conversion, char** in, std::size_t* inLeft, char** out,
                          std::size_t* outLeft) {
    if (conversion == nullptr) {
        return Fail(EBADF);
    }
    // In iconv this call resets the shift state; there is none here, so it succeeds and writes
    // nothing.
    if (in == nullptr || *in == nullptr) {
        return 0;
    }
    while (*inLeft > 0) {
        const auto* from = reinterpret_cast<const unsigned char*>(*in);
        char32_t c = 0;
        std::size_t length = 0;
        const TRead read = Read(conversion->from, from, *inLeft, c, length);
        if (read != TRead::Done) {
            // EILSEQ means the bytes can never be valid, EINVAL that the input ends inside a
            // character. In both cases *in stays at the start of that character, so a cut one can
            // be retried with more bytes.
            return Fail(read == TRead::Invalid ? EILSEQ : EINVAL);
        }
        unsigned char written[4];
        const std::size_t size = Write(conversion->to, c, written);
        if (size == 0) {
            // A valid character the target lacks, such as U+20AC in Latin-1, is refused too.
            return Fail(EILSEQ);
        }
        // The size is checked before anything is copied, so a character is written whole or not at
        // all: 3 bytes with 2 left give E2BIG, and the call can resume there with more room.
        if (out == nullptr || *out == nullptr || size > *outLeft) {
            return Fail(E2BIG);
        }
        for (std::size_t i = 0; i < size; ++i) {
            (*out)[i] = static_cast<char>(written[i]);
        }
        *out += size;
        *outLeft -= size;
        *in += length;
        *inLeft -= length;
    }
    // iconv returns the number of irreversible conversions, and none is ever made here.
    return 0;
}
