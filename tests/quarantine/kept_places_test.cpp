/*
 * Checks two predicates by table: which path may name a file's original place, and which registry
 * key, with which view, may hold kept values. Each test pairs texts that must pass with near
 * misses that must not, and the loops print the text or view that failed. The tests share no state
 * and can run in any order.
 */
#include "kept_places.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeptPlaces, OnlyAPlainDrivePathNamesTheOriginal) {
    // Near misses of the refused rows: CONFIG.SYS and console.exe only begin like CON, COM10 and
    // LPT0 lie outside the ports 1 to 9, and a dot may lead a name or stand twice inside it.
    const std::wstring_view plain[] = {
        L"C:\\WINDOWS\\system32\\msvtrx.exe",
        L"d:\\x",
        L"C:\\Documents and Settings\\Zoé\\Local Settings\\Temp\\été 2006.scr",
        L"C:\\a\\.hidden",
        L"C:\\a\\b.c.d",
        L"C:\\CONFIG.SYS",
        L"C:\\COM10",
        L"C:\\console.exe",
        L"C:\\LPT0",
        L"C:\\\u4E2D\\\U0001F600.exe",
    };
    for (const std::wstring_view path : plain) {
        EXPECT_TRUE(IsPlainDrivePath(path)) << std::string(path.begin(), path.end());
    }
    // Device names count whatever their case and extension: con.txt and conout$.x are refused as
    // NUL is, and U+00B9, a superscript one, counts like the digit in COM1.
    const std::wstring_view refused[] = {
        L"",
        L"C:",
        L"C:\\",
        L"C:x.exe",           // relative to the drive's current folder
        L"\\Windows\\x.exe",  // relative to the current drive
        L"x.exe",
        L"1:\\x.exe",
        L"\\\\serveur\\partage\\x.exe",  // a share
        L"\\\\?\\C:\\x.exe",             // the long-path prefix
        L"\\\\.\\C:\\x.exe",             // the device namespace
        L"\\??\\C:\\x.exe",
        L"C:/Windows/x.exe",
        L"C:\\Windows/x.exe",
        L"C:\\Windows\\\\x.exe",  // an empty name
        L"C:\\Windows\\",         // a folder
        L"C:\\Windows\\.\\x.exe",
        L"C:\\Windows\\..\\x.exe",
        L"C:\\..\\x.exe",
        L"C:\\Windows\\...\\x.exe",
        L"C:\\x.exe.",      // Windows would drop the dot
        L"C:\\x.exe ",      // and the space
        L"C:\\x.exe:flux",  // an alternate stream
        L"C:\\x.exe::$DATA",
        L"C:\\x:\\y",
        L"C:\\a\x01.exe",
        L"C:\\a\n.exe",
        L"C:\\a\x7F.exe",
        L"C:\\a\x85.exe",  // a C1 control
        L"C:\\a*.exe",
        L"C:\\a?.exe",
        L"C:\\a<b>.exe",
        L"C:\\a|b.exe",
        L"C:\\a\"b.exe",
        L"C:\\NUL",
        L"C:\\Windows\\con.txt",
        L"C:\\aux",
        L"C:\\PRN.log",
        L"C:\\COM1",
        L"C:\\lpt9.exe",
        L"C:\\COM\u00B9",
        L"C:\\CONIN$",
        L"C:\\conout$.x",
    };
    for (const std::wstring_view path : refused) {
        EXPECT_FALSE(IsPlainDrivePath(path)) << std::string(path.begin(), path.end());
    }
}

TEST(KeptPlaces, OnlyTheMachinesStartUpKeyInEitherView) {
    EXPECT_TRUE(IsKeptValuesKey(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 32));
    EXPECT_TRUE(IsKeptValuesKey(L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 64));
    EXPECT_TRUE(IsKeptValuesKey(L"hklm\\Software\\Microsoft\\Windows\\CurrentVersion\\RUN", 64));
    // Asked with view 64, which is accepted above, so a refusal can come from the key alone. The
    // key must match whole: RunOnce begins with the right text and still fails, as does a trailing
    // backslash.
    const std::wstring_view others[] = {
        L"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\sub",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
        L"HKLM\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run",  // named by its view instead
        L"HKLM\\SYSTEM\\CurrentControlSet\\Services",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
        L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        L"",
    };
    for (const std::wstring_view key : others) {
        EXPECT_FALSE(IsKeptValuesKey(key, 64)) << std::string(key.begin(), key.end());
    }
    // The reverse: the right key with a wrong view. 33 and 63 lie next to the accepted 32 and 64.
    for (const std::uint32_t view : {0u, 1u, 33u, 63u, 128u}) {
        EXPECT_FALSE(IsKeptValuesKey(kKeptValuesKey, view)) << view;
    }
}

}  // namespace
