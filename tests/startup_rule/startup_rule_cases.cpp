/*
 * Supplies one table of start-up values together with the value names that must be removed, so
 * that tests of different programs are held to the same expectations. Each row pairs an infected
 * file, given as folder and name, with values in key order and two result lists. The first list
 * stops at the first value that launches the file, while the second holds all that do. The table
 * is built on the first call, and later calls return the same constant vector.
 */
#include "startup_rule_cases.h"

namespace {

// Each folder ends in a backslash, so adding a row's file name gives the full path: kTemp and
// ctfmon.exe make C:\WINDOWS\Temp\ctfmon.exe, the data of the value "w" below.
constexpr char kWindows[] = "C:\\WINDOWS\\";
constexpr char kSystem[] = "C:\\WINDOWS\\system\\";
constexpr char kSystem32[] = "C:\\WINDOWS\\system32\\";
constexpr char kTemp[] = "C:\\WINDOWS\\Temp\\";
// This path holds blanks, so the row that uses it has its path value in quotes.
constexpr char kProfileTemp[] = "C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\";

}  // namespace

// The reference stays valid until the program ends, so a test may keep it or references to its
// rows.
const std::vector<TStartupRuleCase>& StartupRuleCases() {
    // The last two lists of a row have the same type, and only the final row tells them apart: a1
    // and a2 both launch the file, so the first list holds a1 and the second holds both. Key order
    // matters only among matches: the Vendor value comes first in its row but names another
    // folder, so "w" is the first match. A bare name counts for the Windows, system and system32
    // folders, not for a temp folder.
    static const std::vector<TStartupRuleCase> cases = {
        // A bare name is a command that Windows looks for in its own folders only.
        {"the worm's own value, bare, for system32",
         kSystem32,
         "scanregw.exe",
         {{"scanregw", "scanregw.exe /scan"}},
         {"scanregw"},
         {"scanregw"}},
        {"bare and quoted, for the Windows folder",
         kWindows,
         "update.exe",
         {{"a", "\"update.exe\" /s"}},
         {"a"},
         {"a"}},
        {"bare after blanks, for system", kSystem, "a.exe", {{"a", "  a.exe"}}, {"a"}, {"a"}},
        {"Windows' own value for a temp file of its name",
         kTemp,
         "ctfmon.exe",
         {{"ctfmon", "ctfmon.exe"}},
         {},
         {}},
        {"the name as another program's argument",
         kTemp,
         "svchost.exe",
         {{"Vendor", "\"C:\\Program Files\\Vendor\\launcher.exe\" /watch svchost.exe"}},
         {},
         {}},
        {"an argument, even for system32's file",
         kSystem32,
         "svchost.exe",
         {{"Vendor", "\"C:\\Program Files\\Vendor\\launcher.exe\" /watch svchost.exe"}},
         {},
         {}},
        {"system32's rundll32 starting a DLL, for a temp rundll32.exe",
         kTemp,
         "rundll32.exe",
         {{"Hotkeys", "rundll32.exe C:\\WINDOWS\\system32\\hotkeys.dll,Start"}},
         {},
         {}},
        {"bare in single quotes, which Windows does not read as quotes",
         kSystem32,
         "update.exe",
         {{"a", "'update.exe'"}},
         {},
         {}},
        {"bare after an equals sign", kSystem32, "update.exe", {{"a", "x=update.exe"}}, {}, {}},
        // A name after a folder counts in the file's own folder only.
        {"a temp file by its folder, beside Windows' bare value",
         kTemp,
         "ctfmon.exe",
         {{"ctfmon", "ctfmon.exe"}, {"w", "C:\\WINDOWS\\Temp\\ctfmon.exe"}},
         {"w"},
         {"w"}},
        {"a DLL started through rundll32",
         kSystem32,
         "x.dll",
         {{"a", "rundll32.exe C:\\WINDOWS\\system32\\x.dll,Entry"},
          {"b", "rundll32.exe C:\\Other\\x.dll,Entry"}},
         {"a"},
         {"a"}},
        {"a vendor's file of the same name listed first",
         kSystem32,
         "Update.exe",
         {{"Vendor", "\"C:\\Program Files\\Vendor\\Update.exe\" /background"},
          {"w", "C:\\WINDOWS\\system32\\update.exe"}},
         {"w"},
         {"w"}},
        {"a profile's temp folder with blanks",
         kProfileTemp,
         "x.exe",
         {{"x", "\"C:\\Documents and Settings\\Jean Dupont\\Local Settings\\Temp\\x.exe\" -q"},
          {"bare", "x.exe"}},
         {"x"},
         {"x"}},
        // Which of several go.
        {"two values launching it",
         kSystem32,
         "Update.exe",
         {{"a1", "C:\\WINDOWS\\system32\\Update.exe"}, {"a2", "update.exe /q"}},
         {"a1"},
         {"a1", "a2"}},
    };
    return cases;
}
