/*
 * Builds a disk volume from two tables, one of files and one of start-up values, and forms the
 * lines the tool should print for their rows. The same rows serve for planting and for
 * expectations, so an edit to one changes both the volume and what tests expect of it. The tables
 * also lean on each other: a value is marked as launching only if its command leads to a file that
 * the first table marks as reported. Renaming or moving a file can therefore make a value's mark
 * wrong.
 */
#include "infected_volume.h"

namespace {

using namespace std::string_literals;

// The s suffix keeps the zero byte and what follows it. Built from a plain literal, the string
// would end at that byte, after three characters.
const std::string kCleanBytes = "MZ\x90\x00 an ordinary program"s;

std::string Shown(const char* key) {
    return std::string("HKLM\\SOFTWARE\\") + key;
}

}  // namespace

const std::vector<TFileCase>& FileCases() {
    static const std::vector<TFileCase> cases = {
        {"system", "Windows/SYSTEM/a.exe", true, true, "C:\\Windows\\SYSTEM\\a.exe"},
        {"system32", "Windows/System32/Update.exe", true, true, "C:\\Windows\\System32\\Update.exe"},
        {"SysWOW64", "Windows/syswow64/w32.exe", true, true, "C:\\Windows\\syswow64\\w32.exe"},
        {"the Windows folder", "Windows/svchost.exe", true, true, "C:\\Windows\\svchost.exe"},
        {"its Temp", "Windows/TEMP/t.exe", true, true, "C:\\Windows\\TEMP\\t.exe"},
        {"an XP profile's temp", "Documents and Settings/Jean Dupont/Local settings/temp/x.exe", true, true,
         "C:\\Documents and Settings\\Jean Dupont\\Local settings\\temp\\x.exe"},
        {"a later profile's temp", "users/Marie/AppData/Local/Temp/y.exe", true, true,
         "C:\\users\\Marie\\AppData\\Local\\Temp\\y.exe"},
        {"an accented name", "Windows/System32/été.exe", true, true, "C:\\Windows\\System32\\été.exe"},
        {"a subfolder, not entered", "Windows/System32/drivers/deep.exe", true, false, ""},
        {"another folder, not examined", "Program Files/Vendor/Update.exe", true, false, ""},
        {"a clean file", "Windows/System32/kernel32.dll", false, false, ""},
        {"a clean file in a temp", "users/Marie/AppData/Local/Temp/setup.log", false, false, ""},
    };
    return cases;
}

const std::vector<TValueCase>& ValueCases() {
    static const std::vector<TValueCase> cases = {
        {"full path", kRunKey, "Update", 1, "C:\\WINDOWS\\system32\\Update.exe", true},
        {"quoted, other case, argument", kRunKey, "Quoted", 1, "\"C:\\WINDOWS\\System32\\UPDATE.EXE\" /s",
         true},
        {"%SystemRoot%", kRunKey, "Expand", 2, "%SystemRoot%\\system32\\update.exe -run", true},
        {"%windir% in a plain string", kRunKey, "Windir", 1, "%windir%\\svchost.exe", true},
        {"quoted %SystemRoot%", kRunKey, "QuotedExpand", 2, "\"%SystemRoot%\\Temp\\t.exe\"", true},
        {"bare name of a system32 file", kRunKey, "Bare", 1, "\"update.exe\" -q", true},
        {"bare name of a temp file", kRunKey, "BareTemp", 1, "t.exe", false},
        {"bare name of a SysWOW64 file, 64-bit view", kRunKey, "Bare64", 1, "w32.exe", false},
        {"XP profile temp", kRunKey, "Jean", 1,
         "C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\x.exe", true},
        {"%SystemDrive%", kRunKey, "Marie", 2, "%SystemDrive%\\Users\\Marie\\AppData\\Local\\Temp\\y.exe",
         true},
        {"accented name", kRunKey, "Été", 1, "C:\\WINDOWS\\system32\\été.exe", true},
        {"vendor's file of the same name", kRunKey, "Vendor", 1,
         "\"C:\\Program Files\\Vendor\\Update.exe\" /background", false},
        {"%ProgramFiles% of the same name", kRunKey, "VendorExpand", 2, "%ProgramFiles%\\Vendor\\Update.exe",
         false},
        {"a per-user variable stays unknown", kRunKey, "UserTemp", 2, "%TEMP%\\y.exe", false},
        {"a subfolder's file", kRunKey, "Deep", 1, "C:\\WINDOWS\\system32\\drivers\\deep.exe", false},
        {"another drive", kRunKey, "OtherDrive", 1, "D:\\WINDOWS\\system32\\Update.exe", false},
        {"system32 for a SysWOW64 file", kRunKey, "Wow32", 1, "C:\\WINDOWS\\system32\\w32.exe", false},
        {"a number", kRunKey, "Number", 4, std::string("\x01\x00\x00\x00", 4), false},
        {"bytes spelling the name", kRunKey, "Bytes", 3, "t.exe", false},
        {"32-bit view, its own folder", kWowRunKey, "Wow", 1, "C:\\WINDOWS\\SysWOW64\\w32.exe", true},
        {"32-bit view, system", kWowRunKey, "System", 2, "%windir%\\system\\a.exe", true},
        {"32-bit view, bare name of a SysWOW64 file", kWowRunKey, "WowBare", 1, "w32.exe /run", true},
        {"32-bit view, vendor", kWowRunKey, "WowVendor", 1, "C:\\Program Files (x86)\\Vendor\\a.exe", false},
    };
    return cases;
}

std::filesystem::path PlantInfectedVolume(RescueTest& test) {
    for (const TFileCase& file : FileCases()) {
        test.Plant(file.relative, file.infected ? kInfectedBytes : kCleanBytes);
    }
    // Both keys are created even if no row uses them, and their order matters: the loop below
    // picks index 0 for kRunKey and index 1 for whatever other key a row names.
    std::vector<TPlannedKey> keys = {{kRunKey, {}}, {kWowRunKey, {}}};
    for (const TValueCase& value : ValueCases()) {
        // Only types 1 and 2 hold text to be encoded for the registry. The number and the raw
        // bytes go in unchanged, so the row spelling t.exe as bytes stays single-byte data.
        const bool text = value.type == 1 || value.type == 2;
        keys[value.key == kRunKey ? 0 : 1].values.push_back(
            {value.valueName, value.type, text ? RegistryString(value.data) : value.data});
    }
    return test.PlantHive(keys);
}

std::string ValueLine(const TValueCase& value) {
    return "Clé autorun registry trouvée dans " + Shown(value.key) + " : " + value.valueName + " = " +
           value.data;
}

// Meant for rows marked as reported, since the others have no Windows path to show. The part in
// parentheses is the file's path on the host.
std::string HitLine(const std::filesystem::path& root, const TFileCase& file) {
    return std::string("Virus ") + kVirusName + " trouvé dans " + file.windowsPath + " (" +
           (root / file.relative).string() + ")";
}
