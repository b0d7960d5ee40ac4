#pragma once
// What the desktop programs weigh before they propose an output folder: where
// the user may write, where the user's own files live, and which folders
// belong to the system.

#include <string>
#include <vector>

// True when this user may create files in `folder` (an existing folder).
bool MayWriteIn(const std::string& folder);
// The folder for the user's own files, ending in the delimiter: home on
// Linux, "Documents" on Windows. Empty when the system names none.
std::string UserFilesFolder();
// The folders of the system itself, without final delimiter: programs
// installed there (and the system, run as an administrator) may write in
// them, but a user's files do not belong there.
std::vector<std::string> SystemFolders();
