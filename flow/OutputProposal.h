#pragma once
// The output folder the source and output dialog proposes before the user
// chooses one.

#include <string>
#include <vector>

// True when `folder` is one of `roots` or lies below one of them, name by
// name ("/usr/bin" is below "/usr", "/usrdata" is not). On Windows letter
// case and the kind of delimiter do not count.
bool IsBelowAny(const std::string& folder, const std::vector<std::string>& roots);

// The program's own folder when the user may write there and it is none of
// `systemFolders`; otherwise the folder of `exeFile` once one is chosen and
// writable; otherwise the user's own files folder. Ends in the delimiter.
std::string DefaultOutputFolder(const std::string& programFolder, const std::string& exeFile,
                                const std::vector<std::string>& systemFolders);
// The same with this system's folders (SystemFolders).
std::string DefaultOutputFolder(const std::string& programFolder, const std::string& exeFile);

// Where the file-open dialog for the executable starts: the folder of the
// file named in the field (`exeField`) when that folder exists; empty
// otherwise (the front end then starts at the user's home, or where the
// system's dialog itself starts). Ends in the delimiter.
std::string ExeChooserStart(const std::string& exeField);
