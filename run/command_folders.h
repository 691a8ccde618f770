// Where Windows looks for a command that a start-up value gives by its bare name, in
// each view of the start-up key: one decision for the running Windows and for a
// volume read offline, each asked with the folder names as that side compares them.
#pragma once

#include <functional>
#include <span>
#include <string_view>

// The two views of the start-up key on 64-bit Windows: the 64-bit programs' one, and
// the 32-bit programs' one under Wow6432Node. 32-bit Windows has one view, whose
// programs name their folders as 32-bit programs do.
enum class TRunKeyView { SixtyFourBit, ThirtyTwoBit };

// Whether the infected file's folder is the Windows folder itself (`name` empty) or
// its subfolder called `name` by the view's programs. Each side compares as it can:
// through the folder's spellings on the running Windows, by the names on a volume.
using TIsWindowsFolder = std::function<bool(std::wstring_view name)>;

// The Windows folder's subfolders in which a bare command of the view's start-up values
// is looked for, by the names the view's programs give them: system and system32; for
// 32-bit programs, whose system32 is SysWOW64, SysWOW64 also under its own name. A
// 64-bit program's bare command never starts a file of SysWOW64.
std::span<const std::wstring_view> CommandSubfolders(TRunKeyView view);

// Whether a bare name in a value of the view's start-up key can launch a file of the
// infected file's folder: true for the Windows folder and CommandSubfolders(view),
// false for every other folder (a temp folder, a folder named system32 elsewhere).
bool BareNamesFindFiles(TRunKeyView view, const TIsWindowsFolder& fileFolderIs);
