// sfdat build: turns a text source into a signature file, or refuses and writes nothing.

#include "sfdat.h"
#include "sfdat_source.h"

#include "cli_print.h"

#include "bcs_format.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <system_error>

namespace {

// What the header record holds; the loader never reads it.
constexpr std::string_view kHeaderName = "Brindlecove Scourwell signatures";

// Empty when the file cannot be read; a folder is refused before the library
// would throw on reading it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    try {
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.bad()) {
            return text;
        }
    } catch (const std::ios_base::failure&) {
    }
    return std::nullopt;
}

// True when `a` and `b` name one file, through links or not.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

// OUT.part, or OUT.part2, OUT.part3... : the first such name that nothing holds
// yet, so that it can never be the source or any other existing file.
std::filesystem::path FreePartialName(const std::filesystem::path& path) {
    for (int n = 1;; ++n) {
        std::filesystem::path partial = path;
        partial += n == 1 ? std::string(".part") : ".part" + std::to_string(n);
        std::error_code error;
        if (std::filesystem::symlink_status(partial, error).type() == std::filesystem::file_type::not_found) {
            return partial;
        }
    }
}

bool WriteRecords(const std::filesystem::path& path, const std::vector<TSourceSignature>& signatures) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto write = [&out](const TSignatureRecord& record) {
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    };
    write(EncodeRecord(kHeaderName, ""));
    for (const TSourceSignature& signature : signatures) {
        write(EncodeRecord(signature.name, signature.patternText));
    }
    out.close();
    return static_cast<bool>(out);
}

// Writes beside the target first, so that a failed write leaves no partial file and
// an earlier file of that name stays whole until the new one is complete.
bool WriteSignatureFile(const std::filesystem::path& path, const std::vector<TSourceSignature>& signatures) {
    const std::filesystem::path partial = FreePartialName(path);
    std::error_code error;
    if (WriteRecords(partial, signatures)) {
        std::filesystem::rename(partial, path, error);
        if (!error) {
            return true;
        }
    }
    std::filesystem::remove(partial, error);
    return false;
}

}  // namespace

int RunBuild(const TBuildArgs& args, std::ostream& out, std::ostream& err) {
    const std::string sourceName = PrintablePath(args.source);
    if (SameFile(args.source, args.output)) {
        err << "sfdat: " << PrintablePath(args.output) << " is the source itself; nothing written\n";
        return kSfdatError;
    }
    const auto text = ReadWholeFile(args.source);
    if (!text) {
        err << "sfdat: cannot read " << sourceName << " (missing, a folder, or unreadable)\n";
        return kSfdatError;
    }
    const TParsedSource parsed = ParseSignatureSource(*text);
    for (const TSourceNote& warning : parsed.warnings) {
        err << sourceName << ":" << warning.line << ": warning: " << Printable(warning.text) << "\n";
    }
    if (parsed.refusal) {
        err << sourceName << ":" << parsed.refusal->line << ": error: " << Printable(parsed.refusal->text)
            << "\n"
            << "sfdat: nothing written\n";
        return kSfdatError;
    }
    if (!WriteSignatureFile(args.output, parsed.signatures)) {
        err << "sfdat: cannot write " << PrintablePath(args.output) << "\n";
        return kSfdatError;
    }
    const std::size_t count = parsed.signatures.size();
    out << count << (count == 1 ? " signature" : " signatures") << " written to "
        << PrintablePath(args.output) << "\n";
    return kSfdatClean;
}
