#pragma once
// The folders a run works in and the file helpers around them.

// SaveResourceToFile lives with the resources, below the catalogue reader,
// which writes the catalogue with it.
#include "platform/Resources.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The name of the archive's password-test item; never one of the user's files.
extern const char* const MARKER_NAME;
// Work folders are named prefix + hex digits + ".tmp"; the hidden prefix is
// for those in the output folder's file system.
extern const char* const WORK_FOLDER_PREFIX;
extern const char* const HIDDEN_WORK_FOLDER_PREFIX;

// Free space of the file system holding `path`, in whole MiB; 0 when unknown.
int32_t GetDiskFreeMB(const std::string& path);

// Picks a file system with room for `requiredBytes` and creates a new, empty,
// uniquely named folder there ("tq_XXXX.tmp"); returns its path ending in "/".
// Candidates after the system temporary folder: /var/tmp, then the user's
// cache folder (on Windows the roots of the drives C: to Z:). The temporary
// folder wins at equality; a candidate must have strictly more free MiB than
// required; with none, the temporary folder stays.
std::string CreateWorkFolder(int64_t requiredBytes);

// Deletes a folder with everything below it, and lets go of its run lock
// when it is a work folder. Never follows a symbolic link: a link is removed
// as a link. Reports nothing.
void DeleteFolderTree(const std::string& folder);

// Every work folder carries its run's lock (platform/RunLock.h) for as long
// as it lives, and so does every part file an extraction writes. What a run
// that was killed or crashed left behind is found by its name and removed by
// the next run when its lock is free: only this program's names, only the
// user's own entries, never a link, never what a live run holds.
// "tq_1A2F.tmp" for the prefix "tq_", ".tq_1A2F.tmp" for ".tq_".
bool IsWorkFolderName(const std::string& name, const std::string& prefix);
bool IsPartFileName(const std::string& name);  // ".report.txt.vx0123ABCD.part"
// In a temporary folder work folders "tq_*.tmp"; in an output folder (or a
// folder below it) hidden work folders ".tq_*.tmp" and part files.
enum class TStalePlace { spTemporary, spOutput };
// In `folder` itself, not below it: what dead runs left there.
void RemoveStaleWork(const std::string& folder, TStalePlace place);
// In the system temporary folder and the other places work folders go.
void RemoveStaleWorkFolders();

// Removes the marker file from the top level of `folder` (name compared
// without regard to case; the exact name first). Reports nothing.
void DeleteMarkerFile(const std::string& folder);

// The bases CreateWorkFolder tries after the system temporary folder, in
// order: the path whose free space is asked, and the folder a work folder
// goes into (on Windows "D:" and "D:\\").
std::vector<std::pair<std::string, std::string>> WorkFolderCandidates();

// For tests: replaces the free-space reading and the candidate folders that
// CreateWorkFolder consults. Empty functions restore the real ones.
using TFreeSpaceReader = std::function<int32_t(const std::string& path)>;
void SetFreeSpaceReaderForTesting(TFreeSpaceReader reader);
std::string UserCacheFolder();
