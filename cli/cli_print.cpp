#include "cli_print.h"

#include "wide_text.h"

std::string ToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
    return WideToUtf8EscapingSurrogates(path.native());
#else
    return path.native();
#endif
}

std::string PrintablePath(const std::filesystem::path& path, TPrintStyle style) {
#ifdef _WIN32
    // Printed while wide, so that a lone surrogate's escape is the printer's own.
    return WideToUtf8EscapingSurrogates(PrintableWide(path.native(), style));
#else
    return Printable(path.native(), style);
#endif
}
