// Files planted in the folders a run walks, under Wine: the prefix's Windows\system,
// system32, Windows and temporary folders. Infected ones carry the tests' own made-up
// signature, which the tests write to the sf.dat beside the test program. Everything
// planted is removed again, attributes and all.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace runstest {

// The made-up signature: its name (Windows-1252 in sf.dat) as the report shows it.
inline constexpr wchar_t kTestVirusName[] = L"Test.Ver-É";

enum class Folder { System, System32, Windows, Temp };

// The folder as a run names it, ending in a backslash.
std::wstring FolderText(Folder folder);
// Whether this process is a 32-bit one on 64-bit Windows, and where its system32
// really is (SysWOW64), ending in a backslash.
bool IsWow64();
std::wstring SysWow64Folder();
// sf.dat beside the running program.
std::filesystem::path SignatureFileBesideProgram();
// Writes that sf.dat: a header and the made-up signature; or, with `badPattern`, a
// signature whose pattern holds a pair that is no hexadecimal byte.
void WriteSignatureFile(bool badPattern = false);

class TPlantedFiles {
  public:
    TPlantedFiles() = default;
    ~TPlantedFiles();
    TPlantedFiles(const TPlantedFiles&) = delete;
    TPlantedFiles& operator=(const TPlantedFiles&) = delete;

    // A file `name` in `folder` (its subfolder `subfolder`, of any depth; folders are
    // made if needed), infected or clean, with the given attributes; returns its path.
    std::wstring Plant(Folder folder, const std::wstring& name, bool infected, DWORD attributes = 0,
                       const std::wstring& subfolder = L"");

  private:
    std::vector<std::filesystem::path> files_;
    std::vector<std::filesystem::path> folders_;  // made here, the deepest first
};

// A start-up value in HKLM's Run key, deleted again with the object.
class TAutorunValue {
  public:
    TAutorunValue(std::wstring name, const std::wstring& data);
    ~TAutorunValue();
    TAutorunValue(const TAutorunValue&) = delete;
    TAutorunValue& operator=(const TAutorunValue&) = delete;
    bool Exists() const;

  private:
    std::wstring name_;
};

}  // namespace runstest
