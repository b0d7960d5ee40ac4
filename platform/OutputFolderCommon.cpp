// The parts of TOutputFolder that are the same on every system: the walk,
// the names it keeps, and the copy between file systems.
#include "platform/OutputFolder.h"
#include "platform/Error.h"
#include "platform/FileCopier.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

constexpr int64_t COPY_BLOCK = 4 * 1024 * 1024;
// Folders held open at once; past it the cache starts again (a walk from
// the root is as safe, only slower), so an archive of many folders never
// runs out of descriptors.
constexpr size_t MAX_HELD_FOLDERS = 256;
constexpr unsigned NAME_ATTEMPTS = 100;

}  // namespace

TOutputFolder::~TOutputFolder()
{
    CloseFolders();
    if (IsOpen())
        CloseHandleOf(FRootHandle);
}

void TOutputFolder::CloseFolders()
{
    for (const auto& [path, handle] : FFolders)
        CloseHandleOf(handle);
    FFolders.clear();
}

void TOutputFolder::TrimFolders()
{
    if (FFolders.size() >= MAX_HELD_FOLDERS)
        CloseFolders();
}

intptr_t TOutputFolder::Folder(const std::string& relativeFolder, bool create)
{
    if (!IsOpen())
        return NO_FILE;
    const std::string wanted = ExcludeTrailingPathDelimiter(relativeFolder);
    if (wanted.empty())
        return FRootHandle;
    if (const auto held = FFolders.find(wanted); held != FFolders.end())
        return held->second;
    // One name at a time, each in the folder held before it: from the
    // deepest one held already.
    intptr_t folder = FRootHandle;
    size_t start = 0;
    while (start < wanted.size()) {
        size_t end = wanted.find_first_of(PATH_DELIMITERS, start);
        if (end == std::string::npos)
            end = wanted.size();
        if (end > start) {
            const std::string path = wanted.substr(0, end);
            const std::string name = wanted.substr(start, end - start);
            if (const auto held = FFolders.find(path); held != FFolders.end()) {
                folder = held->second;
            } else {
                if (create && MakeChild(folder, path, name))
                    FCreated.push_back(path);
                else if (create && SystemReasonOf(LastSystemError()) != TSystemReason::srExists)
                    return NO_FILE;
                folder = OpenChild(folder, path, name);
                if (folder == NO_FILE)
                    return NO_FILE;
            }
        }
        start = end + 1;
    }
    return folder;
}

intptr_t TOutputFolder::Parent(const std::string& relativePath, std::string& name)
{
    name = ExtractFileName(relativePath);
    return Folder(ExtractFilePath(relativePath), false);
}

bool TOutputFolder::MakeFolders(const std::string& relativeFolder)
{
    TrimFolders();
    return Folder(relativeFolder, true) != NO_FILE;
}

std::vector<std::string> TOutputFolder::CreatedFolders() const
{
    std::vector<std::string> created;
    for (const std::string& folder : FCreated)
        created.push_back(FullPath(folder));
    return created;
}

bool TOutputFolder::RenameNoReplace(const std::string& source, const std::string& target)
{
    return RenameFrom(*this, source, target, false);
}

bool TOutputFolder::Rename(const std::string& source, const std::string& target)
{
    return RenameFrom(*this, source, target, true);
}

bool TOutputFolder::MoveFileInto(TOutputFolder& from, const std::string& source, const std::string& target,
                                 bool replace)
{
    if (RenameFrom(from, source, target, replace))
        return true;
    return IsAnotherFileSystem(LastSystemError()) && CopyInto(from, source, target, replace);
}

bool TOutputFolder::CopyInto(TOutputFolder& from, const std::string& source, const std::string& target, bool replace)
{
    const intptr_t in = from.OpenForReading(source);
    if (in == NO_FILE)
        return false;
    TFileStream input(in, from.FullPath(source), false);
    // A name of our own beside the target: created new, so never anyone else's.
    const std::string stem = ExtractFilePath(target) + ".vx-" + ExtractFileName(target).substr(0, 64) + ".";
    std::mt19937 numbers{std::random_device{}()};
    std::string temp;
    intptr_t out = NO_FILE;
    for (unsigned attempt = 0; out == NO_FILE; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06X", static_cast<unsigned>(numbers() & 0xFFFFFF));
        temp = stem + suffix;
        out = CreateNewFile(temp, input.Permissions());
        if (out == NO_FILE && (SystemReasonOf(LastSystemError()) != TSystemReason::srExists || attempt >= NAME_ATTEMPTS))
            return false;
    }
    bool copied = false;
    int error = 0;
    try {
        TFileStream output(out, FullPath(temp), true);
        std::vector<char> buffer(COPY_BLOCK);
        TFileCopier copier(input, output, buffer.data());
        for (int64_t left = input.Size(); left > 0; left -= COPY_BLOCK)
            copier.CopyBlock(std::min(left, COPY_BLOCK));
        if (const uint64_t modified = input.ModificationTime())
            output.SetModificationTime(modified);
        // The copy's data is on the disk before any name can point at it.
        copied = output.Flush();
        if (!copied)
            error = LastSystemError();
        output.Close();
    } catch (const EVarnholdError& failure) {
        copied = false;
        error = failure.Failure().SystemCode;
    }
    if (copied && RenameFrom(*this, temp, target, replace))
        return true;
    if (copied)
        error = LastSystemError();
    DeleteFile(temp);
    SetLastSystemError(error);
    return false;
}
