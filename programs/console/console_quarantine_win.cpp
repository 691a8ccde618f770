#include "console_quarantine_win.h"

#include <cstdio>
#include <cwchar>
#include <memory>

#include "cleaner_exit.h"
#include "console_run_win.h"

#include "printable_text.h"
#include "quarantine_id.h"
#include "quarantine_store_win.h"
#include "restore_win.h"
#include "system_message_win.h"
#include "wide_text.h"

namespace {

std::wstring Widened(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The folder as an administrator reads it, without the \\?\ the system gives.
std::wstring Shown(const std::wstring& path) {
    return PrintedName(path.starts_with(L"\\\\?\\") ? path.substr(4) : path);
}

std::wstring RefusalWords(const TQuarantineOpening& opening) {
    switch (opening.refusal) {
        case TQuarantineRefusal::NoProgramData:
            return L"le système ne dit pas où est ProgramData";
        case TQuarantineRefusal::Failed:
            return L"dossier impossible à créer ou à ouvrir : " + Shown(opening.step) + L", " +
                   PrintedName(SystemMessage(opening.error));
        case TQuarantineRefusal::Link:
            return L"un lien : " + Shown(opening.step);
        case TQuarantineRefusal::NotAFolder:
            return L"un fichier à la place d'un dossier : " + Shown(opening.step);
        case TQuarantineRefusal::Elsewhere:
            return L"un dossier qui mène ailleurs : " + Shown(opening.step);
        case TQuarantineRefusal::ForeignOwner:
            return L"un dossier qui appartient à un autre compte : " + Shown(opening.step);
        case TQuarantineRefusal::NotTightened:
            return L"un dossier ouvert à d'autres comptes, impossible à refermer : " + Shown(opening.step);
    }
    return L"raison inconnue";
}

std::wstring KeepFaultWords(TKeepFault fault) {
    switch (fault) {
        case TKeepFault::Random:
            return L"le système n'a pas donné d'octets aléatoires";
        case TKeepFault::Clock:
            return L"l'horloge n'a pas donné de date";
        case TKeepFault::Write:
            return L"la copie n'a pas pu être écrite en entier (disque plein ?)";
        case TKeepFault::Read:
            return L"le fichier n'a pas pu être lu jusqu'au bout";
        case TKeepFault::Large:
            return L"le fichier dépasse 1 Gio, ce que la quarantaine garde en tout";
        case TKeepFault::Record:
            return L"sa fiche ne peut pas être écrite (chemin ou valeur hors des règles)";
        case TKeepFault::None:
            break;
    }
    return L"échec inconnu";
}

// A time as Windows keeps it, as "2026-12-18 04:15:30 UTC".
std::wstring UtcText(std::uint64_t ticks) {
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME parts{};
    if (!FileTimeToSystemTime(&time, &parts)) {
        return L"?";
    }
    wchar_t text[32];
    std::swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u UTC", parts.wYear, parts.wMonth, parts.wDay,
                  parts.wHour, parts.wMinute, parts.wSecond);
    return text;
}

// A value's data as text: a string value up to its first NUL; another, its byte count.
std::wstring ValueText(const TRemovedValue& value) {
    if (value.Type != REG_SZ && value.Type != REG_EXPAND_SZ) {
        return std::to_wstring(value.Data.size()) + L" octets de type " + std::to_wstring(value.Type);
    }
    std::wstring text(value.Data.size() / 2, L'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<wchar_t>(value.Data[2 * i] | value.Data[2 * i + 1] << 8);
    }
    return PrintedName(text.substr(0, text.find(L'\0')));
}

std::wstring ValueLine(const TRemovedValue& value) {
    return L"valeur " + PrintedName(value.Name) + L" (vue " + std::to_wstring(value.View) + L" bits) = " +
           ValueText(value);
}

std::wstring RecordFaultWords(const TStoredRecord& stored) {
    return stored.missing ? L"fiche absente ou illisible"
                          : L"fiche refusée (faute " + std::to_wstring(static_cast<int>(stored.fault)) + L")";
}

}  // namespace

std::wstring QuarantineRefusedText(const TQuarantineOpening& opening) {
    return L"Aucun fichier ne sera supprimé : la quarantaine ne peut pas recevoir leurs copies (" +
           RefusalWords(opening) + L") ; /sans-copie supprime sans copie.";
}

std::wstring CopyPrunedText(const std::string& id) {
    return L"Copie retirée de la quarantaine (gardée depuis plus de 90 jours, ou au-delà de 1 Gio en tout) "
           L": " +
           Widened(id);
}

std::wstring HitCopyText(const THitCopy& copy) {
    if (!copy.id.empty()) {
        return L"\rCopie gardée dans la quarantaine : " + Widened(copy.id);
    }
    if (copy.fault != TKeepFault::None) {
        return L"\rFichier laissé en place : sa copie n'a pas pu être gardée (" + KeepFaultWords(copy.fault) +
               L")";
    }
    return {};
}

int ListCopies(TConsoleText& out) {
    TQuarantineOpening opening = OpenQuarantineFolder();
    if (!opening.folder) {
        out.Write(L"Quarantaine illisible (" + RefusalWords(opening) + L").\n");
        return kExitNotChecked;
    }
    const TQuarantineStore store(std::move(*opening.folder));
    const auto entries = store.Entries();
    if (!entries) {
        out.Write(L"Quarantaine illisible : " + Shown(store.Folder()) + L"\n");
        return kExitNotChecked;
    }
    out.Write(L"Quarantaine : " + Shown(store.Folder()) + L"\n");
    if (entries->empty()) {
        out.Write(L"Aucune copie.\n");
        return kExitNothingFound;
    }
    int code = kExitNothingFound;
    for (const TKeptEntry& entry : *entries) {
        const TStoredRecord stored = store.ReadRecord(entry.Id);
        if (!stored.record) {
            out.Write(L"\n" + Widened(entry.Id) + L" : " + RecordFaultWords(stored) + L"\n");
            code = kExitNotChecked;
            continue;
        }
        const TQuarantineRecord& record = *stored.record;
        out.Write(L"\n" + Widened(record.Id) + L"  " + UtcText(record.KeptAt) + L"  " +
                  PrintedName(Utf8ToWideKeepingBytes(record.SignatureName)) + L"  " +
                  std::to_wstring(record.Size) + L" octets  " +
                  PrintedName(Utf8ToWideKeepingBytes(record.Cleaner)) + L"\n  " +
                  PrintedName(record.OriginalPath) + L"\n");
        for (const TRemovedValue& value : record.Values) {
            out.Write(L"  " + ValueLine(value) + L"\n");
        }
    }
    return code;
}

namespace {

std::wstring OutcomeWords(TRestoreOutcome outcome, DWORD error, TRestoreFault fault) {
    switch (outcome) {
        case TRestoreOutcome::Restored:
            return L"remis";
        case TRestoreOutcome::Taken:
            return L"le nom est déjà pris : rien n'est remplacé";
        case TRestoreOutcome::Link:
            return L"un lien sur le chemin : rien n'est écrit au travers";
        case TRestoreOutcome::NotAFolder:
            return L"un fichier à la place d'un dossier du chemin";
        case TRestoreOutcome::NoFolder:
            return L"un dossier du chemin n'existe plus";
        case TRestoreOutcome::Failed:
            return PrintedName(SystemMessage(error));
        case TRestoreOutcome::CopyFault:
            return fault == TRestoreFault::Write
                       ? L"écriture impossible (disque plein ?)"
                       : L"la copie n'est plus le fichier gardé (taille ou empreinte)";
        case TRestoreOutcome::BadType:
            return L"type de valeur que le nettoyage ne supprime pas";
    }
    return L"échec inconnu";
}

}  // namespace

int RestoreCopy(const TConsoleOptions& options, TRunLines& lines) {
    const std::string id(options.restore->begin(), options.restore->end());  // an identifier: ASCII
    TQuarantineOpening opening = OpenQuarantineFolder();
    if (!opening.folder) {
        lines.Write(L"Quarantaine illisible (" + RefusalWords(opening) + L").\n");
        return kExitNotChecked;
    }
    const TQuarantineStore store(std::move(*opening.folder));
    const TStoredRecord stored = store.ReadRecord(id);
    std::unique_ptr<TByteSource> copy = store.OpenCopy(id);
    if (!stored.record || !copy) {
        lines.Write(L"Copie " + Widened(id) + L" : " +
                    (stored.record ? std::wstring(L"copie absente ou illisible") : RecordFaultWords(stored)) +
                    L".\n");
        return kExitNotChecked;
    }
    const TQuarantineRecord& record = *stored.record;
    if (options.restoreInto) {
        const std::optional<std::wstring> folder = FullFolder(*options.restoreInto);
        if (!folder) {
            lines.Write(L"Dossier introuvable : " + PrintedName(*options.restoreInto) + L"\n");
            return kExitNotChecked;
        }
        const TFileRestore written = RestoreFileInto(record, *copy, *folder);
        if (written.outcome != TRestoreOutcome::Restored) {
            lines.Write(L"Copie " + Widened(id) + L" non écrite : " + PrintedName(written.path) + L" (" +
                        OutcomeWords(written.outcome, written.error, written.fault) + L")\n");
            return kExitNotChecked;
        }
        lines.Write(L"Copie " + Widened(id) + L" écrite pour analyse, sans valeur de démarrage : " +
                    PrintedName(written.path) + L"\nLa copie reste dans la quarantaine.\n");
        return kExitNothingFound;
    }
    const TFileRestore file = RestoreFile(record, *copy);
    bool whole = file.outcome == TRestoreOutcome::Restored;
    lines.Write((whole ? L"Fichier remis en place : " + PrintedName(record.OriginalPath)
                       : L"Fichier non remis : " + PrintedName(record.OriginalPath) + L" (" +
                             OutcomeWords(file.outcome, file.error, file.fault) +
                             (file.path.empty() || file.path == record.OriginalPath
                                  ? std::wstring{}
                                  : L" : " + PrintedName(file.path)) +
                             L")") +
                L"\n");
    for (const TValueRestore& value : RestoreValues(record)) {
        const bool back = value.outcome == TRestoreOutcome::Restored;
        whole = whole && back;
        lines.Write((back ? L"Valeur de démarrage remise : " : L"Valeur de démarrage non remise : ") +
                    PrintedName(value.name) +
                    (back ? std::wstring{} : L" (" + OutcomeWords(value.outcome, value.error, {}) + L")") +
                    L"\n");
    }
    if (!whole) {
        lines.Write(L"La copie " + Widened(id) + L" reste dans la quarantaine.\n");
        return kExitNotChecked;
    }
    copy.reset();  // closed, so that its file can go
    store.Remove(id);
    lines.Write(L"Copie " + Widened(id) + L" retirée de la quarantaine.\n");
    return kExitNothingFound;
}
