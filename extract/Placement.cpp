// Placement: the files extracted into the staging folder go into the output
// folder one at a time, and every name already taken there is decided by the
// user's answer or by an earlier answer for all. A file takes its name by a
// rename (or a whole copy renamed into place), so the output only ever holds
// whole files, and nothing at a name is replaced unless the answer says so.
#include "extract/Worker.h"

#include "extract/WorkFolder.h"
#include "platform/DebugOutput.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"
#include "sevenzip/SevenZip.h"

#include <functional>
#include <map>


namespace {

// The extension of a path's file-name part, the dot included; "" without one.
// A leading dot hides a file rather than starting an extension (".profile"
// has none, ".config.bak" has ".bak"), and a final dot starts none either, so
// a new name made from the rest stays hidden and keeps its type.
std::string ExtractFileExtension(const std::string& path)
{
    const std::string name = ExtractFileName(path);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return std::string();
    return name.substr(dot);
}

// The first "name(n).ext" beside `path` that `taken` says is free.
std::string FirstFreeRenameName(const std::string& path, const std::function<bool(const std::string&)>& taken)
{
    const std::string dir = ExtractFilePath(path);
    const std::string base = ExtractFileNameNoExt(path);
    const std::string ext = ExtractFileExtension(path);
    for (unsigned long n = 1;; ++n) {
        const std::string candidate = dir + base + "(" + std::to_string(n) + ")" + ext;
        if (!taken(candidate))
            return candidate;
    }
}

}  // namespace

std::string ExtractFileNameNoExt(const std::string& path)
{
    const std::string name = ExtractFileName(path);
    return name.substr(0, name.size() - ExtractFileExtension(path).size());
}

std::string GetRenameName(const std::string& path)
{
    // A folder or a link of that name is taken as much as a file is.
    return FirstFreeRenameName(path, [](const std::string& candidate) { return AnyEntryExists(candidate); });
}

void TThreaEncryptFile::PlaceFiles(I7zArchiveReader& reader, const std::vector<uint32_t>& items,
                                   TOutputFolder& staging)
{
    TOutputFolder& out = *FOutput;
    SetFlag(g_bPlacing, true);
    g_nFilesPlaced = 0;
    SetFlag(g_bStageDone, false);
    // An item whose name an earlier item took in the staging folder (letter
    // case aside on Windows) waits there under its temporary name.
    std::map<uint32_t, std::string> waiting;
    for (const TFolderCollision& collision : reader.Collisions())
        waiting[collision.Index] = collision.TempFile;
    for (const uint32_t i : items) {
        if (IsSet(g_bCancel))
            break;
        const std::string path = OutputItemPath(reader.ItemPath(i));
        OutputDebugString(out.FullPath(path));
        const auto waits = waiting.find(i);
        // A damaged file never reached the staging folder; it is reported at the end.
        if (reader.ItemWritten(i) || waits != waiting.end()) {
            const std::string src = waits != waiting.end() ? waits->second : path;
            bool placed = out.MakeFolders(ExtractFilePath(path));
            if (placed) {
                if (out.EntryKind(path) != TEntryKind::ekNone)
                    placed = PlaceConflict(staging, src, path);
                else if (!out.MoveFileInto(staging, src, path, false)) {
                    // Something took the name meanwhile: a conflict like the others.
                    const bool taken = SystemReasonOf(LastSystemError()) == TSystemReason::srExists;
                    placed = taken && PlaceConflict(staging, src, path);
                }
            }
            if (!placed)
                NoteNotDelivered(path, out.FullPath(path));
        }
        g_nFilesPlaced.fetch_add(1);
    }
    SetFlag(g_bPlacing, false);
}

// Acts on one name that is taken. A replaced entry is swapped in whole by a
// rename, so what the user had is never lost to a copy that fails half-way,
// and a link is replaced itself, never what it points to.
bool TThreaEncryptFile::PlaceConflict(TOutputFolder& from, const std::string& src, const std::string& dest)
{
    TOutputFolder& out = *FOutput;
    if (FOverWriteMode != ocNoAll && FOverWriteMode != ocYesAll && FOverWriteMode != ocRename) {
        FExistsFile = out.FullPath(dest);
        FNewFile = from.FullPath(src);
        AskOverWrite();
        switch (FOverWriteMode) {
        case ocNo:
        case ocNoAll:
            from.DeleteFile(src);
            return true;
        case ocCancel:
            from.DeleteFile(src);
            SetFlag(g_bCancel, true);
            FCancelled = true;
            return true;
        default:
            break;
        }
    } else if (FOverWriteMode == ocNoAll) {
        return true;
    }
    if (FOverWriteMode == ocRename) {
        // Another name may be taken between the look and the rename: then the next one.
        const auto taken = [&out](const std::string& candidate) {
            return out.EntryKind(candidate) != TEntryKind::ekNone;
        };
        for (;;) {
            if (out.MoveFileInto(from, src, FirstFreeRenameName(dest, taken), false))
                return true;
            if (SystemReasonOf(LastSystemError()) != TSystemReason::srExists)
                return false;
        }
    }
    return out.MoveFileInto(from, src, dest, true);  // ocYes, ocYesAll
}
