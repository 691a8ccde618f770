#include "machine_case.h"

wchar_t MachineUpper(wchar_t c) {
    const auto shifted = [c](int by) { return static_cast<wchar_t>(c + by); };
    if ((c >= L'a' && c <= L'z') || (c >= L'\u00E0' && c <= L'\u00FE' && c != L'\u00F7')) {
        return shifted(-0x20);
    }
    if (c == L'\u00FF') {
        return L'\u0178';  // ÿ, Ÿ
    }
    if (c == L'\u0131') {
        return L'I';  // dotless i
    }
    if (c == L'\u017F') {
        return L'S';  // long s
    }
    // Latin Extended-A pairs each capital with its small letter: the capital on the even
    // code point, except from Ĺ to ň and from Ź to ž, where it is on the odd one.
    const bool oddCapital = (c >= L'\u0139' && c <= L'\u0148') || (c >= L'\u0179' && c <= L'\u017E');
    const bool evenCapital = (c >= L'\u0100' && c <= L'\u012F') || (c >= L'\u0132' && c <= L'\u0137') ||
                             (c >= L'\u014A' && c <= L'\u0177');
    if ((oddCapital && c % 2 == 0) || (evenCapital && c % 2 == 1)) {
        return shifted(-1);
    }
    return c;
}

int CompareMachines(std::wstring_view a, std::wstring_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const wchar_t x = MachineUpper(a[i]), y = MachineUpper(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
