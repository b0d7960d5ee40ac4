#pragma once
// TOutputFolder: a folder a run writes into, held open as one object. Every
// operation below it takes a relative path and reaches its target from the
// folder's own handle, one name at a time, never through a link: a neighbour
// who swaps a folder below it for a link between a look and a use cannot
// send a write, a rename or a deletion anywhere else. The folder itself is
// reached by its path once, when it is opened; links on the way to it are
// the user's choice and are followed.
//
// On Linux each folder below is opened with O_PATH | O_NOFOLLOW and every
// call is an *at call on its descriptor. On Windows each folder on the way
// is opened as what it is (no reparse point) and held open without sharing
// deletion, so nobody can rename or replace it while the run uses it; the
// calls by full path then meet exactly those folders.
//
// Relative paths are as the engine has them (OutputItemPath), "/" between
// names ("\" or "/" on Windows). Failures answer false, or NO_FILE for a
// handle, with LastSystemError() telling why: a link where a folder should
// be is ELOOP (ERROR_CANT_RESOLVE_FILENAME), a file there ENOTDIR
// (ERROR_DIRECTORY).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class TEntryKind { ekNone, ekFile, ekFolder, ekLink };

class TOutputFolder {
public:
    static constexpr intptr_t NO_FILE = -1;

    // Opens the folder at `root`; IsOpen() tells whether it could be.
    explicit TOutputFolder(const std::string& root);
    ~TOutputFolder();
    TOutputFolder(const TOutputFolder&) = delete;
    TOutputFolder& operator=(const TOutputFolder&) = delete;

    bool IsOpen() const { return FRootHandle != NO_FILE; }
    // The folder's path as it was opened, ending in the delimiter: for texts
    // and events only, never to reach anything below it.
    const std::string& Path() const { return FPath; }
    std::string FullPath(const std::string& relativePath) const { return FPath + relativePath; }

    // Creates the folders of `relativeFolder` that are missing, noting each
    // one made; a part that is there must be a real folder.
    bool MakeFolders(const std::string& relativeFolder);
    // Creates a new file, failing on anything at the name (a link
    // included), open for reading and writing: a descriptor or a Windows
    // HANDLE for TFileStream, or NO_FILE. Its folders must be there.
    // `permissions` as TFileStream's.
    intptr_t CreateNewFile(const std::string& relativePath, unsigned permissions);
    // Creates a file without a name in the folder `relativeFolder` (which
    // must be there), as CreateNewFile otherwise: nobody else can see it, and
    // it goes away by itself when it is closed, or when the process dies,
    // until LinkUnnamedFile gives it a name. NO_FILE where the file system
    // or the system has no such files (Windows, vfat, ...): then a file under
    // a temporary name does the same work.
    intptr_t CreateUnnamedFile(const std::string& relativeFolder, unsigned permissions);
    // Gives the open unnamed file `file`, made in the folder of `target`,
    // the name `target`: nothing at the name is ever replaced (false, for a
    // reason srExists). The file stays open; CloseFile lets go of it.
    bool LinkUnnamedFile(intptr_t file, const std::string& target);
    // The name an unnamed file goes by in texts and events until it has one.
    std::string UnnamedFileName(intptr_t file) const;
    static void CloseFile(intptr_t file);
    // Off: CreateUnnamedFile answers NO_FILE, as on a file system without
    // unnamed files, so that the other way can be tested here.
    static void SetUnnamedFilesForTesting(bool allowed);
    // Opens an existing file (not a link) for reading, or NO_FILE.
    intptr_t OpenForReading(const std::string& relativePath);
    // What is at the name, a link not followed; ekNone also when a folder on
    // the way is not a real folder.
    TEntryKind EntryKind(const std::string& relativePath);
    // Renames within the folder: nothing at `target` is ever replaced
    // (false, for a reason srExists, when something is there).
    bool RenameNoReplace(const std::string& source, const std::string& target);
    // Renames within the folder, replacing what is at `target` (a link
    // itself, never what it points to).
    bool Rename(const std::string& source, const std::string& target);
    // Moves a file of `from` (which may be this folder) to `target` here: a
    // rename within one file system, otherwise a copy made under a
    // temporary name beside the target, flushed, then renamed into place
    // (the source then stays). Whole or not at all at the target.
    bool MoveFileInto(TOutputFolder& from, const std::string& source, const std::string& target, bool replace);
    bool DeleteFile(const std::string& relativePath);
    // Makes everything written to the folder's file system durable
    // (FlushFileSystem, through the open folder).
    bool Flush();
    // The folders MakeFolders made, parents first, as full paths.
    std::vector<std::string> CreatedFolders() const;
    // Removes the folders MakeFolders made that are empty, the last made
    // first, and lets go of every folder held below the root.
    void RemoveEmptyFolders();

private:
    // The open folder at `relativeFolder` ("" for the root), walked one name
    // at a time from the nearest one already open; made on the way when
    // `create`. NO_FILE when a part cannot be reached.
    intptr_t Folder(const std::string& relativeFolder, bool create);
    // Creates `name` in the open folder `parent`: true when made, false
    // (LastSystemError() tells why) when not, something there included.
    bool MakeChild(intptr_t parent, const std::string& relativeFolder, const std::string& name);
    // Opens `name` in the open folder `parent` as a real folder and holds it.
    intptr_t OpenChild(intptr_t parent, const std::string& relativeFolder, const std::string& name);
    static void CloseHandleOf(intptr_t handle);
    // The folder a relative path's last name lives in, and that name.
    intptr_t Parent(const std::string& relativePath, std::string& name);
    // Renames a file of `from` (which may be this folder) to `target` here.
    bool RenameFrom(TOutputFolder& from, const std::string& source, const std::string& target, bool replace);
    bool CopyInto(TOutputFolder& from, const std::string& source, const std::string& target, bool replace);
    // True when a rename failed with `error` because the two names are on
    // different file systems.
    static bool IsAnotherFileSystem(int error);
    void CloseFolders();
    // Lets go of every folder held when there are too many, at the start
    // of an operation (never during one: its folders are in use).
    void TrimFolders();

    std::string FPath;
    intptr_t FRootHandle = NO_FILE;
    // Folders below the root opened so far, by relative path: each is the
    // folder itself, wherever it is now, and is walked again only when the
    // cache is full.
    std::map<std::string, intptr_t> FFolders;
    std::vector<std::string> FCreated;  // relative, parents first
    bool FUnnamedRefused = false;  // the file system said it has no unnamed files
};
