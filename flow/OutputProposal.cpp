#include "flow/OutputProposal.h"

#include "platform/Paths.h"
#include "platform/ProposalFolders.h"

namespace {

// One character of a path as Windows compares it: any delimiter is "\",
// letters in one case. Elsewhere the character itself.
char Comparable(char c)
{
    if constexpr (PATH_DELIMITER == '\\') {
        if (IsPathDelimiter(c))
            return '\\';
        if (c >= 'A' && c <= 'Z')
            return static_cast<char>(c - 'A' + 'a');
    }
    return c;
}

bool SamePathText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Comparable(a[i]) != Comparable(b[i]))
            return false;
    return true;
}

}  // namespace

bool IsBelowAny(const std::string& folder, const std::vector<std::string>& roots)
{
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    for (const std::string& given : roots) {
        const std::string root = ExcludeTrailingPathDelimiter(given);
        if (root.empty() || path.size() < root.size() || !SamePathText(path.substr(0, root.size()), root))
            continue;
        // The root itself, or a name below it: the next character ends the
        // root's last name (a root such as "/" or "C:\" ends in one already).
        if (path.size() == root.size() || IsPathDelimiter(root.back()) || IsPathDelimiter(path[root.size()]))
            return true;
    }
    return false;
}

std::string DefaultOutputFolder(const std::string& programFolder, const std::string& exeFile,
                                const std::vector<std::string>& systemFolders)
{
    // Installed for all users the program's folder is the system's, writable
    // when the user is an administrator: the user's files go beside the
    // executable they came from, else among the user's own files.
    if (MayWriteIn(programFolder) && !IsBelowAny(programFolder, systemFolders))
        return IncludeTrailingPathDelimiter(programFolder);
    const std::string exeFolder = ExtractFilePath(exeFile);
    if (!exeFolder.empty() && MayWriteIn(exeFolder))
        return IncludeTrailingPathDelimiter(exeFolder);
    return UserFilesFolder();
}

std::string DefaultOutputFolder(const std::string& programFolder, const std::string& exeFile)
{
    return DefaultOutputFolder(programFolder, exeFile, SystemFolders());
}

std::string ExeChooserStart(const std::string& exeField)
{
    const std::string folder = ExtractFilePath(exeField);
    return !folder.empty() && IsAbsolutePath(folder) && DirectoryExists(folder) ? folder : std::string();
}
