// UTF-8 one character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the valid UTF-8 sequence at the start of `text` (non-empty), its
// code point in `codePoint`; 0 when the first byte does not begin one (a stray or
// overlong byte, a surrogate, a cut sequence).
std::size_t Utf8SequenceLength(std::string_view text, char32_t& codePoint);
// Whether `text` (non-empty) is the valid start of a sequence that goes on past its
// end: every byte it has is one that a valid sequence may have there. A decoder that
// reads a stream in pieces waits for more bytes rather than rejecting such a start.
bool Utf8SequenceCut(std::string_view text);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t c);
