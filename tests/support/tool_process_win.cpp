// Starting the tool on Windows: CreateProcessW with standard output and error handed
// over as inheritable file handles.

#include "tool_process.h"

#include <windows.h>

#include <stdexcept>

namespace {

class THandle {
  public:
    explicit THandle(HANDLE handle) : handle_(handle) {}
    ~THandle() {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

HANDLE CreateInheritableFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One argument quoted so that the child's command-line parser gives it back whole:
// backslashes double only before a quote.
std::wstring Quote(const std::wstring& arg) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

}  // namespace

int SpawnAndWait(const std::filesystem::path& program, const std::vector<std::filesystem::path>& args,
                 const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
    std::wstring commandLine = Quote(program.wstring());
    for (const auto& arg : args) {
        commandLine += L" " + Quote(arg.wstring());
    }
    THandle out(CreateInheritableFile(outFile));
    THandle err(CreateInheritableFile(errFile));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out.Get();
    startup.hStdError = err.Get();
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        throw std::runtime_error("cannot start " + program.string());
    }
    THandle child(process.hProcess);
    THandle thread(process.hThread);
    WaitForSingleObject(child.Get(), INFINITE);
    DWORD exitCode = 0xdeadbeef;
    GetExitCodeProcess(child.Get(), &exitCode);
    return static_cast<int>(exitCode);
}

// Wine names the Unix folders of the build through its own kernel32 export; on
// Windows itself the build path is already a Windows path.
std::filesystem::path BuildPathToNative(const std::string& buildPath) {
    using TGetDosName = WCHAR*(CDECL*)(const char*);
    const auto getDosName = reinterpret_cast<TGetDosName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (getDosName == nullptr) {
        return buildPath;
    }
    WCHAR* dosName = getDosName(buildPath.c_str());
    if (dosName == nullptr) {
        return buildPath;
    }
    std::filesystem::path native(dosName);
    HeapFree(GetProcessHeap(), 0, dosName);
    return native;
}
