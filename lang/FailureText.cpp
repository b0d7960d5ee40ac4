/*
 * Turns a TFailure into the message the user reads. KindText picks one catalogue text per failure
 * kind and fills in the showable path, a list of names or items, or a size in MB. FailureText then
 * adds the system's reason on a line of its own. NameListText and ItemListText both stop after
 * LISTED_NAMES entries and count the rest through the KEY_MORE_NAMES text. Every word comes
 * through LangText.
 */
#include "lang/FailureText.h"

#include "lang/LangText.h"
#include "platform/ShowableName.h"
#include "platform/TextTrim.h"

namespace {

// Catalogue keys of section "Main".
const char* const KEY_CANNOT_CREATE_FOLDER = "02000603";
const char* const KEY_WRONG_PASSWORD = "02000B10";
const char* const KEY_NOT_EXTRACTED = "02000D01";
const char* const KEY_UNEXPECTED = "02000D0C";
const char* const KEY_QUOTED_NAME = "02000D21";
const char* const KEY_NAME_SEPARATOR = "02000D22";
const char* const KEY_MORE_NAMES = "02000D23";
const char* const KEY_MEGABYTES = "02000D24";
const char* const KEY_NAME_AND_REASON = "02000D25";

// Maps each system reason to its catalogue key. srNone, and any value outside the enum, give
// nullptr, which SystemReasonText turns into an empty string.
const char* ReasonKey(TSystemReason reason)
{
    switch (reason) {
    case TSystemReason::srNone: return nullptr;
    case TSystemReason::srNoSpace: return "02000D10";
    case TSystemReason::srAccessDenied: return "02000D11";
    case TSystemReason::srReadOnly: return "02000D12";
    case TSystemReason::srNotFound: return "02000D13";
    case TSystemReason::srIsFolder: return "02000D14";
    case TSystemReason::srNotFolder: return "02000D15";
    case TSystemReason::srExists: return "02000D16";
    case TSystemReason::srInUse: return "02000D17";
    case TSystemReason::srNameTooLong: return "02000D18";
    case TSystemReason::srTooManyLinks: return "02000D19";
    case TSystemReason::srIoError: return "02000D1A";
    case TSystemReason::srOther: return "02000D1B";
    }
    return nullptr;
}

// What happened, without the system's reason.
std::string KindText(const TFailure& failure)
{
    // The path is made showable once for every kind, including the kinds whose text does not use
    // it.
    const std::string path = ShowableName(failure.Path);
    switch (failure.Kind) {
    case TFailureKind::fkNone: return std::string();
    case TFailureKind::fkCannotReadExecutable: return FillPlaceholders(LangText("02000D02"), {path});
    case TFailureKind::fkNotProtectedExecutable: return FillPlaceholders(LangText("02000D03"), {path});
    case TFailureKind::fkArchiveUnreadable: return FillPlaceholders(LangText("02000D04"), {path});
    // The message the desktop program has always shown for a wrong password.
    case TFailureKind::fkWrongPassword: return LangText(KEY_WRONG_PASSWORD);
    case TFailureKind::fkDamagedItems: return FillPlaceholders(LangText("02000D05"), {NameListText(failure.Names)});
    case TFailureKind::fkUnsafeItems: return FillPlaceholders(LangText("02000D06"), {NameListText(failure.Names)});
    case TFailureKind::fkNoRoomForWork: return FillPlaceholders(LangText("02000D07"), {path, SpaceText(failure.Bytes)});
    case TFailureKind::fkWorkFolderFailed: return FillPlaceholders(LangText("02000D08"), {path});
    case TFailureKind::fkCannotWriteOutput: return FillPlaceholders(LangText("02000D09"), {path});
    case TFailureKind::fkOutputFolderNotCreated: return FillPlaceholders(LangText(KEY_CANNOT_CREATE_FOLDER), {path});
    // When Items is filled, it wins, because each file then comes with its own reason; otherwise
    // the plain Names list is used. ItemListText begins each line with a line break, so the files
    // sit under the sentence.
    case TFailureKind::fkFileNotPlaced:
        return FillPlaceholders(LangText("02000D0A"),
                                {path, failure.Items.empty() ? NameListText(failure.Names) : ItemListText(failure.Items)});
    case TFailureKind::fkLibraryNotLoaded: return FillPlaceholders(LangText("02000D0B"), {path});
    // Detail is an English diagnostic: the user gets the general text.
    case TFailureKind::fkUnexpected: return FillPlaceholders(LangText(KEY_NOT_EXTRACTED), {LangText(KEY_UNEXPECTED)});
    }
    // Reached only for a value outside the enum, which gives no message.
    return std::string();
}

}  // namespace

std::string FailureText(const TFailure& failure)
{
    const std::string text = KindText(failure);
    // An empty text (fkNone) stays empty even when a reason is set, so a lone reason line never
    // appears.
    if (text.empty() || failure.Reason == TSystemReason::srNone)
        return text;
    // On a line of its own: the sentence before it may end without a stop.
    return text + "\n" + SystemReasonText(failure.Reason, failure.SystemCode);
}

std::string SystemReasonText(TSystemReason reason, int systemCode)
{
    const char* key = ReasonKey(reason);
    // The code is filled in for every reason; whether it shows depends only on the catalogue text
    // for that key.
    return key ? FillPlaceholders(LangText(key), {std::to_string(systemCode)}) : std::string();
}

std::string NameListText(const std::vector<std::string>& names)
{
    const std::string quoted = LangText(KEY_QUOTED_NAME);
    const std::string separator = LangText(KEY_NAME_SEPARATOR);
    std::string list;
    // Example: with 13 names, the first 10 are quoted and joined, with no separator before the
    // first. Since 13 > 10, KEY_MORE_NAMES gets that list and "3". With exactly 10 names, the list
    // is returned as it is.
    for (size_t i = 0; i < names.size() && i < LISTED_NAMES; ++i)
        list += (i ? separator : std::string()) + FillPlaceholders(quoted, {ShowableName(names[i])});
    if (names.size() <= LISTED_NAMES)
        return list;
    return FillPlaceholders(LangText(KEY_MORE_NAMES), {list, std::to_string(names.size() - LISTED_NAMES)});
}

std::string ItemListText(const std::vector<TItemFailure>& items)
{
    const std::string quoted = LangText(KEY_QUOTED_NAME);
    const std::string line = LangText(KEY_NAME_AND_REASON);
    std::string list;
    for (size_t i = 0; i < items.size() && i < LISTED_NAMES; ++i) {
        const TItemFailure& item = items[i];
        // Appended in two steps: GCC 12 warns about "\n" + a temporary string.
        list += '\n';
        list += FillPlaceholders(line, {FillPlaceholders(quoted, {ShowableName(item.Name)}),
                                        SystemReasonText(item.Reason, item.SystemCode)});
    }
    if (items.size() > LISTED_NAMES) {
        list += '\n';
        // The more-names text is filled with an empty list and trimmed of spaces, so this line
        // holds only the count. For example, 12 items give 10 item lines and then a line that
        // counts 2.
        list += TrimText(FillPlaceholders(LangText(KEY_MORE_NAMES), {"", std::to_string(items.size() - LISTED_NAMES)}),
                         " ");
    }
    return list;
}

std::string SpaceText(int64_t bytes)
{
    constexpr int64_t MIB = 1024 * 1024;
    // Rounds up to whole MiB: 1 byte and 1048576 bytes both give 1, and 1048577 gives 2. Zero or a
    // negative count gives 0.
    const int64_t megabytes = bytes > 0 ? (bytes - 1) / MIB + 1 : 0;
    return FillPlaceholders(LangText(KEY_MEGABYTES), {std::to_string(megabytes)});
}
