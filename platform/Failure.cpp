/*
 * Holds the English side of failures. KindName names each kind. FailureDiagnostic builds one debug
 * line from the fields that are set. DoomsEveryLaterItem tells which system reasons end the whole
 * run rather than one file.
 */
#include "platform/Failure.h"

namespace {

const char* KindName(TFailureKind kind)
{
    switch (kind) {
    case TFailureKind::fkNone: return "no failure";
    case TFailureKind::fkCannotReadExecutable: return "cannot read the executable";
    case TFailureKind::fkNotProtectedExecutable: return "not a protected executable";
    case TFailureKind::fkArchiveUnreadable: return "the archive cannot be read";
    case TFailureKind::fkWrongPassword: return "wrong password";
    case TFailureKind::fkDamagedItems: return "files that could not be extracted whole";
    case TFailureKind::fkUnsafeItems: return "names that would land outside the output folder";
    case TFailureKind::fkNoRoomForWork: return "no room for the work folder";
    case TFailureKind::fkWorkFolderFailed: return "the work folder cannot be written";
    case TFailureKind::fkCannotWriteOutput: return "cannot write in the output folder";
    case TFailureKind::fkOutputFolderNotCreated: return "the output folder cannot be created";
    case TFailureKind::fkFileNotPlaced: return "files that could not be placed";
    case TFailureKind::fkLibraryNotLoaded: return "the archive library cannot be loaded";
    case TFailureKind::fkUnexpected: return "unexpected failure";
    }
    // Reached only for a value outside the enum.
    return "?";
}

}  // namespace

bool DoomsEveryLaterItem(TSystemReason reason)
{
    // Only these three reasons end the run. srAccessDenied, srInUse and every other reason concern
    // a single file.
    return reason == TSystemReason::srNoSpace || reason == TSystemReason::srReadOnly ||
           reason == TSystemReason::srIoError;
}

std::string FailureDiagnostic(const TFailure& failure)
{
    std::string text = KindName(failure.Kind);
    if (!failure.Path.empty())
        text += ": \"" + failure.Path + "\"";
    // The first name follows a colon and later ones follow commas: Names {"a","b"} give ': "a",
    // "b"'.
    for (size_t i = 0; i < failure.Names.size(); ++i)
        text += (i ? ", \"" : ": \"") + failure.Names[i] + "\"";
    for (const TItemFailure& item : failure.Items)
        text += ", \"" + item.Name + "\" system error " + std::to_string(item.SystemCode);
    // Bytes and SystemCode appear only when they are nonzero. Reason and ResultCode are never part
    // of the line.
    if (failure.Bytes != 0)
        text += ", " + std::to_string(failure.Bytes) + " bytes needed";
    if (failure.SystemCode != 0)
        text += ", system error " + std::to_string(failure.SystemCode);
    // Detail is added in parentheses unless it equals Path, so the same path is not printed twice.
    if (!failure.Detail.empty() && failure.Detail != failure.Path)
        text += " (" + failure.Detail + ")";
    return text;
}
