/*
 * Windows forms of the three checks: write rights found by making a probe file, Documents asked of
 * the shell, and system folders read from environment variables.
 */
#include "platform/ProposalFolders.h"

#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/Win32Text.h"

#include <windows.h>
#include <shlobj.h>

bool MayWriteIn(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Access lists, a read-only medium and virtualisation decide together;
    // only making a file tells. The probe goes as soon as it is closed.
    const std::wstring probe =
        Widen(IncludeTrailingPathDelimiter(folder) + "~varnhold-probe-" + std::to_string(GetCurrentProcessId()));
    // CREATE_NEW fails when the name is already taken, which also gives false;
    // FILE_FLAG_DELETE_ON_CLOSE removes the probe at CloseHandle.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                    nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

std::string UserFilesFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    // A failed call or an empty result gives an empty text.
    if (SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, buffer) != S_OK || buffer[0] == 0)
        return std::string();
    return IncludeTrailingPathDelimiter(Narrow(buffer));
}

std::vector<std::string> SystemFolders()
{
    std::vector<std::string> folders;
    // A variable that is unset or empty adds nothing, so fewer than four folders may come back.
    for (const char* name : {"SystemRoot", "ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"}) {
        std::string folder;
        if (GetEnvironmentText(name, folder) && !folder.empty())
            folders.push_back(ExcludeTrailingPathDelimiter(folder));
    }
    return folders;
}
