// What the worm's payload leaves of a document: on the 3rd of a month it overwrites each
// document it finds with one line of text. The one rule that tells such a file, free of
// Win32 and of any file system, shared by the console cleaner and the rescue tool. It
// only reports: nothing in a destroyed file says what it held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text the payload writes in place of a document, as every description of the worm
// gives it: 30 ASCII bytes.
inline constexpr std::string_view kDamageText = "DATA Error [47 0F 94 93 F4 K5]";

// The sizes a destroyed document can have: the text alone, or followed by LF or CR LF.
inline constexpr std::uint64_t kFewestDamageBytes = kDamageText.size();
inline constexpr std::uint64_t kMostDamageBytes = kDamageText.size() + 2;
// What a walker reads of a candidate: one byte more than a destroyed document holds, so
// that a file grown since its folder was listed is seen to be longer.
inline constexpr std::size_t kDamageReadBytes = kMostDamageBytes + 1;

// Whether a file of `size` bytes, as its folder lists it, may be a destroyed document
// and so is worth opening. Every other file is passed over unread.
constexpr bool MayBeDestroyed(std::uint64_t size) {
    return size >= kFewestDamageBytes && size <= kMostDamageBytes;
}

// Whether `content`, a file's whole content, is the payload's text alone: exactly
// kDamageText, optionally followed by one CR LF or one LF, and nothing else. The text
// among other bytes, or followed by more than one line break, is not.
bool IsDestroyedDocument(std::string_view content);

// Whether the file named `name` has one of the extensions the payload seeks (.doc .xls
// .mdb .mde .ppt .pps .zip .rar .pdf .psd .dmp), ASCII letters compared without case.
// A destroyed file of another extension was written by something else than the worm's
// own list, or renamed since: it is reported all the same.
bool HasTargetedExtension(std::wstring_view name);
