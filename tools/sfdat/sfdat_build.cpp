// sfdat build: turns a text source into a signature file, or refuses and writes nothing.

#include "sfdat.h"
#include "sfdat_source.h"

#include "bcs_format.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <system_error>

namespace {

// What the header record holds; the loader never reads it.
constexpr std::string_view kHeaderName = "Brindlecove Scourwell signatures";

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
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
    std::filesystem::path partial = path;
    partial += ".part";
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
    const std::string sourceName = ToUtf8(args.source);
    const auto text = ReadWholeFile(args.source);
    if (!text) {
        err << "sfdat: cannot read " << sourceName << "\n";
        return 1;
    }
    const TParsedSource parsed = ParseSignatureSource(*text);
    for (const TSourceNote& warning : parsed.warnings) {
        err << sourceName << ":" << warning.line << ": warning: " << warning.text << "\n";
    }
    if (parsed.refusal) {
        err << sourceName << ":" << parsed.refusal->line << ": error: " << parsed.refusal->text << "\n"
            << "sfdat: nothing written\n";
        return 1;
    }
    if (!WriteSignatureFile(args.output, parsed.signatures)) {
        err << "sfdat: cannot write " << ToUtf8(args.output) << "\n";
        return 1;
    }
    const std::size_t count = parsed.signatures.size();
    out << count << (count == 1 ? " signature" : " signatures") << " written to " << ToUtf8(args.output)
        << "\n";
    return 0;
}
