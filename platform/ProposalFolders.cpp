/*
 * Linux forms of the three checks: write rights asked of the system, home taken from HOME or else
 * from the account entry, and a fixed list of system folders.
 */
#include "platform/ProposalFolders.h"

#include "platform/Environment.h"
#include "platform/Paths.h"

#include <pwd.h>
#include <unistd.h>

bool MayWriteIn(const std::string& folder)
{
    // Creating a file needs both write and search (X_OK) rights on the folder.
    return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserFilesFolder()
{
    std::string home;
    if (!GetEnvironmentText("HOME", home) || home.empty()) {
        // A program started without an environment still has an account.
        if (const passwd* account = getpwuid(getuid()); account && account->pw_dir)
            home = account->pw_dir;
    }
    return home.empty() ? std::string() : IncludeTrailingPathDelimiter(home);
}

std::vector<std::string> SystemFolders()
{
    return {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/opt", "/etc"};
}
