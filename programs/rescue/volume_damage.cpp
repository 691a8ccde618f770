#include "volume_damage.h"

#include "report_text.h"
#include "rescue_report.h"
#include "volume_damage_source.h"
#include "wide_text.h"
#include "run_texts.h"
#include "worm_damage.h"

#include <cstdlib>
#include <memory>
#include <ostream>

namespace {

namespace fs = std::filesystem;

// The walk's lines: each document and each folder or mount passed over, with its
// Windows path and its mounted one. A file left unread is counted, not named.
class TVolumeDamageView : public TDamageView {
  public:
    TVolumeDamageView(const TVolumeDamageSource& source, std::ostream& out) : source_(source), out_(out) {}

    void Destroyed(const std::wstring& path) override {
        // DamageLine prints the path as ReportText would (Exact, a kept byte as \xHH).
        Say(WideToUtf8RestoringBytes(DamageLine(path)) + " (" + ReportPath(source_.Mounted(path)) + ")");
    }
    void PassedOver(const std::wstring& path, TFolderFault why) override {
        const fs::path mounted = source_.Mounted(path);
        if (why == TFolderFault::OtherMount) {
            std::wstring named = path;
            if (named.ends_with(L'\\')) {
                named.pop_back();
            }
            Say(MountPointLine(named, mounted));
            return;
        }
        const char* reason = why == TFolderFault::TooManyOpen ? "trop de fichiers ouverts"
                             : why == TFolderFault::Elsewhere ? "un lien ou un autre dossier a pris sa place"
                                                              : "illisible";
        Say(std::string("Dossier non parcouru (") + reason +
            ") : " + ReportText(WideToUtf8RestoringBytes(path)) + " (" + ReportPath(mounted) + ")");
    }
    void NotRead(const std::wstring&) override {}
    void Progress(const TDamageTally&) override {}

  private:
    void Say(const std::string& line) { out_ << line + "\n" << std::flush; }

    const TVolumeDamageSource& source_;
    std::ostream& out_;
};

// The volume's real path, links on the way to it resolved once; the path as named
// when it cannot be resolved (the walk then says the root could not be opened).
fs::path RealRoot(const fs::path& root) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(root.c_str(), nullptr), &std::free);
    return real ? fs::path(real.get()) : root;
}

std::string Count(int n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n > 1 ? many : one);
}

}  // namespace

TDamageTally WalkVolumeForDamage(const TInstallation& installation, std::ostream& out) {
    const std::wstring top = installation.drive + L"\\";
    TVolumeDamageSource source(RealRoot(installation.root), top);
    TVolumeDamageView view(source, out);
    const std::wstring tops[] = {top};
    return WalkForDamage(source, view, tops);
}

std::string DamageClosingLine(const TDamageTally& damage) {
    std::string line = "Documents détruits par le virus : " + std::to_string(damage.destroyed);
    if (damage.unlisted > 0) {
        line += ", " + Count(damage.unlisted, "dossier non parcouru", "dossiers non parcourus");
    }
    if (damage.unread > 0) {
        line += ", " + Count(damage.unread, "fichier non lu", "fichiers non lus");
    }
    if (damage.mounts > 0) {
        line +=
            ", " + Count(damage.mounts, "point de montage non parcouru", "points de montage non parcourus");
    }
    return line + ".\n";
}
