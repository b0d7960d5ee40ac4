/*
 * Checks that FailureText turns each failure kind into a message in the active catalogue, with the
 * failure's path and names put in as they stand and its English Detail never shown. KindCases
 * builds one failure per kind, with flags for whether the message must contain the path or the
 * names. The tests switch catalogue through UseCatalogue and line up the English, German and
 * Japanese texts by case index, then strip the filled-in values with WithoutValues and compare the
 * words WordsOf finds. Other tests cover the system reason added on its own line, the per-file
 * lines of a placement failure, long name lists, megabyte rounding, braces and control characters
 * in values, and a missing catalogue.
 */
#include "lang/FailureText.h"
#include "lang/LangText.h"
#include "support/CatalogueFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <vector>

namespace {

using enum TFailureKind;
using enum TSystemReason;

// The catalogues a failure is shown in: the one the texts were written in,
// one whose words differ, and one without Latin letters.
const char* const ENGLISH = "Lang_English";
const char* const GERMAN = "Lang_Deutsch";
const char* const JAPANESE = "Lang_Japanese";

using FailureTexts = TCatalogueTest;

// EXE holds a space and digits, OUT ends in a delimiter, and one of NAMES holds a non-ASCII
// letter, so the find checks pass only if the message carries each value byte for byte.
const std::string EXE = "Downloads/Quartalsbericht 2024.exe";
const std::string OUT = "Ergebnis/";
const std::vector<std::string> NAMES = {"docs/Übersicht.txt", "tabellen/summe.ods"};

// One failure of each kind, with what its message must name.
struct TKindCase {
    // Its kind, path and names are what FailureText is given, and NamesCannotDriveTheTerminal
    // replaces the path and names where the flags below are set.
    TFailure Failure;
    // When set, the message must contain Failure.Path in every catalogue.
    bool ShowsPath;
    // When set, the message must contain each of Failure.Names in every catalogue.
    bool ShowsNames;
};

// Detail is filled with text the tests search for, so a kind whose message let Detail through
// fails in every catalogue.
TFailure Failure(TFailureKind kind, const std::string& path = std::string(), std::vector<std::string> names = {})
{
    TFailure failure;
    failure.Kind = kind;
    failure.Path = path;
    failure.Names = std::move(names);
    failure.Detail = "English diagnostic text that must never show";
    return failure;
}

std::vector<TKindCase> KindCases()
{
    TFailure noRoom = Failure(fkNoRoomForWork, "/var/tmp/");
    // 10 × 1048576 + 1 = 10485761 bytes, which in whole megabytes rounded up is 11, the number the
    // language test looks for.
    noRoom.Bytes = 10 * 1024 * 1024 + 1;  // shown rounded up
    // The order of this list is the index that lines up each case's texts across catalogues, and
    // TheTableHoldsEveryKind requires a case for every kind after fkNone up to fkUnexpected.
    return {
        {Failure(fkCannotReadExecutable, EXE), true, false},
        {Failure(fkNotProtectedExecutable, EXE), true, false},
        {Failure(fkArchiveUnreadable, EXE), true, false},
        {Failure(fkWrongPassword), false, false},
        {Failure(fkDamagedItems, std::string(), NAMES), false, true},
        {Failure(fkUnsafeItems, std::string(), {"../../etc/profile"}), false, true},
        {noRoom, true, false},
        {Failure(fkWorkFolderFailed, "/tmp/tq_AB12.tmp/tmp.dat"), true, false},
        {Failure(fkCannotWriteOutput, OUT + "docs/Übersicht.txt"), true, false},
        {Failure(fkOutputFolderNotCreated, OUT), true, false},
        {Failure(fkFileNotPlaced, OUT, NAMES), true, true},
        {Failure(fkLibraryNotLoaded, "/tmp/tq_AB12.tmp/7z.dll"), true, false},
        {Failure(fkUnexpected), false, false},
    };
}

// `text` without the values a failure fills in, which stand as they are in
// every language.
std::string WithoutValues(std::string text, const TFailure& failure)
{
    // Names go before the path, so for fkFileNotPlaced the names such as "docs/Übersicht.txt" are
    // erased before the folder "Ergebnis/".
    std::vector<std::string> values = failure.Names;
    values.push_back(failure.Path);
    for (const std::string& value : values) {
        // The empty check is needed because find of an empty string always returns 0, so a kind
        // without a path would loop forever; each occurrence is erased, not only the first.
        for (size_t found; !value.empty() && (found = text.find(value)) != std::string::npos;)
            text.erase(found, value.size());
    }
    return text;
}

// The words of four letters or more, as written.
std::set<std::string> WordsOf(const std::string& text)
{
    // Only runs of at least four ASCII letters count, so "MB" is ignored and a UTF-8 letter such
    // as Ü splits a word; case is kept, so "File" and "file" are different words.
    static const std::regex word("[A-Za-z]{4,}");
    std::set<std::string> words;
    for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it)
        words.insert(it->str());
    return words;
}

// Every integer between fkNone and fkUnexpected must be the kind of some case, so a number in that
// range with no case is reported by its value.
TEST_F(FailureTexts, TheTableHoldsEveryKind)
{
    std::set<int> kinds;
    for (const TKindCase& c : KindCases())
        kinds.insert(static_cast<int>(c.Failure.Kind));
    for (int kind = static_cast<int>(fkNone) + 1; kind <= static_cast<int>(fkUnexpected); ++kind)
        EXPECT_TRUE(kinds.count(kind)) << "no case for kind " << kind;
}

TEST_F(FailureTexts, EveryKindInEveryLanguageNamesWhatItConcerns)
{
    std::map<std::string, std::vector<std::string>> texts;  // by catalogue, in the order of the cases
    // Each catalogue appends its texts in KindCases order, so texts[catalogue][i] is the same
    // failure in every language in the second loop.
    for (const char* catalogue : {ENGLISH, GERMAN, JAPANESE}) {
        UseCatalogue(catalogue);
        // Reset per catalogue: within one language, no two kinds may give the same message.
        std::set<std::string> distinct;
        for (const TKindCase& c : KindCases()) {
            const int kind = static_cast<int>(c.Failure.Kind);
            const std::string text = FailureText(c.Failure);
            texts[catalogue].push_back(text);
            EXPECT_FALSE(text.empty()) << catalogue << " kind " << kind;
            EXPECT_EQ(text.find("???"), std::string::npos) << catalogue << " kind " << kind << ": " << text;
            EXPECT_EQ(text.find("{"), std::string::npos) << catalogue << " kind " << kind << ": " << text;
            EXPECT_EQ(text.find("English diagnostic"), std::string::npos) << catalogue << " kind " << kind;
            EXPECT_TRUE(distinct.insert(text).second) << catalogue << " kind " << kind << " says what another says";
            if (c.ShowsPath) {
                EXPECT_NE(text.find(c.Failure.Path), std::string::npos) << catalogue << " kind " << kind << ": " << text;
            }
            if (c.ShowsNames) {
                for (const std::string& name : c.Failure.Names)
                    EXPECT_NE(text.find(name), std::string::npos) << catalogue << " kind " << kind << ": " << text;
            }
            if (c.Failure.Kind == fkNoRoomForWork) {
                EXPECT_NE(text.find("11"), std::string::npos) << catalogue << ": " << text;
            }
        }
    }

    // With the values removed, no four-letter English word may remain in the German message and
    // the Japanese one may hold none at all, which shows each text came from its own catalogue.
    const std::vector<TKindCase> cases = KindCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const int kind = static_cast<int>(cases[i].Failure.Kind);
        // The values must go first: "Downloads/Quartalsbericht 2024.exe" holds Latin words that
        // stand the same in every language.
        const std::string english = WithoutValues(texts[ENGLISH][i], cases[i].Failure);
        const std::string german = WithoutValues(texts[GERMAN][i], cases[i].Failure);
        const std::string japanese = WithoutValues(texts[JAPANESE][i], cases[i].Failure);
        for (const std::string& word : WordsOf(english)) {
            EXPECT_EQ(WordsOf(german).count(word), 0u) << "kind " << kind << ": \"" << word << "\" in " << german;
        }
        EXPECT_TRUE(WordsOf(japanese).empty()) << "kind " << kind << ": " << japanese;
    }
}

TEST_F(FailureTexts, NoFailureHasNoText)
{
    UseCatalogue(ENGLISH);
    // Only the default-built failure gives an empty message; fkUnexpected still has its own text.
    EXPECT_EQ(FailureText(TFailure{}), "");
}

TEST_F(FailureTexts, EveryReasonIsAddedInTheUsersLanguage)
{
    std::map<std::string, std::vector<std::string>> reasons;  // by catalogue, srNoSpace onwards
    for (const char* catalogue : {ENGLISH, GERMAN, JAPANESE}) {
        UseCatalogue(catalogue);
        // The message of one output failure without a reason is the base each reason is compared
        // against.
        TFailure plain = Failure(fkCannotWriteOutput, OUT + "a.txt");
        const std::string withoutReason = FailureText(plain);
        // srNone adds nothing in any catalogue.
        EXPECT_EQ(SystemReasonText(srNone, 0), "") << catalogue;
        std::set<std::string> distinct;
        // Reasons are tried as the integers from srNoSpace to srOther, so every value in that
        // range is formatted.
        for (int value = static_cast<int>(srNoSpace); value <= static_cast<int>(srOther); ++value) {
            TFailure failure = plain;
            failure.Reason = static_cast<TSystemReason>(value);
            // A fixed nonzero code the reason texts would not otherwise contain, so its presence
            // in the message can be told.
            failure.SystemCode = 1234;
            const std::string reason = SystemReasonText(failure.Reason, failure.SystemCode);
            const std::string text = FailureText(failure);
            reasons[catalogue].push_back(reason);
            EXPECT_FALSE(reason.empty()) << catalogue << " reason " << value;
            EXPECT_EQ(reason.find("???"), std::string::npos) << catalogue << " reason " << value;
            EXPECT_TRUE(distinct.insert(reason).second) << catalogue << " reason " << value << " repeats another";
            // The message must be exactly the base text, one newline and the same string
            // SystemReasonText returns, so the two functions must agree.
            EXPECT_EQ(text, withoutReason + "\n" + reason) << catalogue << " reason " << value;
            // Only the catch-all reason has no words for the code and names it.
            EXPECT_EQ(text.find("1234") != std::string::npos, failure.Reason == srOther) << catalogue << ": " << text;
        }
    }
    // The cross-language word check applied to the reason texts alone, with nothing to remove
    // since the code 1234 has no letters.
    for (size_t i = 0; i < reasons[ENGLISH].size(); ++i) {
        for (const std::string& word : WordsOf(reasons[ENGLISH][i]))
            EXPECT_EQ(WordsOf(reasons[GERMAN][i]).count(word), 0u) << "\"" << word << "\" in " << reasons[GERMAN][i];
        EXPECT_TRUE(WordsOf(reasons[JAPANESE][i]).empty()) << reasons[JAPANESE][i];
    }
}

TEST_F(FailureTexts, EachFileNotDeliveredHasALineWithItsReason)
{
    for (const char* catalogue : {ENGLISH, GERMAN, JAPANESE}) {
        UseCatalogue(catalogue);
        // One item, two items, and three past LISTED_NAMES cover a single line, several lines, and
        // a list cut off with three left over.
        for (const size_t count : {size_t(1), size_t(2), LISTED_NAMES + 3}) {
            TFailure failure = Failure(fkFileNotPlaced, OUT);
            for (size_t i = 0; i < count; ++i) {
                // Even indexes get srNameTooLong and odd ones srNotFolder, so a line that showed
                // its neighbour's reason instead of its own would fail.
                const TSystemReason reason = i % 2 ? srNotFolder : srNameTooLong;
                failure.Items.push_back({"docs/Übersicht" + std::to_string(i) + ".txt", reason, 36});
                failure.Names.push_back(failure.Items.back().Name);
            }
            const std::string text = FailureText(failure);
            EXPECT_NE(text.find(OUT), std::string::npos) << catalogue << ": " << text;
            EXPECT_EQ(text.find("{"), std::string::npos) << catalogue << ": " << text;
            EXPECT_EQ(text.find("???"), std::string::npos) << catalogue << ": " << text;
            for (size_t i = 0; i < count; ++i) {
                const TItemFailure& item = failure.Items[i];
                // The name and its own reason on one line of their own.
                const size_t at = text.find(item.Name);
                // An item is found exactly when its index is below LISTED_NAMES; ASSERT ends the
                // test at the first mismatch.
                ASSERT_EQ(at != std::string::npos, i < LISTED_NAMES) << catalogue << ": " << text;
                if (at == std::string::npos)
                    continue;
                // With no newline before the name, start is npos and start + 1 wraps to 0; that
                // case is reported below, so each file line must follow the heading.
                const size_t start = text.rfind('\n', at);
                const size_t end = text.find('\n', at);
                // When no newline follows, npos is passed as the length, so the line runs to the
                // end of the text.
                const std::string line = text.substr(start + 1, end == std::string::npos ? end : end - start - 1);
                EXPECT_NE(start, std::string::npos) << catalogue << ": " << text;
                EXPECT_NE(line.find(SystemReasonText(item.Reason, item.SystemCode)), std::string::npos)
                    << catalogue << ": " << line;
            }
            // The files left out are counted on a last line of their own.
            const std::string last = text.substr(text.rfind('\n') + 1);
            // With LISTED_NAMES + 3 items the last line names no file and must show the count 3;
            // when all are listed, the last line is a file line.
            EXPECT_EQ(last.find("Übersicht") == std::string::npos, count > LISTED_NAMES) << catalogue << ": " << text;
            if (count > LISTED_NAMES) {
                EXPECT_NE(last.find("3"), std::string::npos) << catalogue << ": " << text;
            }
        }
    }
}

TEST_F(FailureTexts, LongNameListsCountTheRest)
{
    UseCatalogue(ENGLISH);
    struct TCase {
        size_t Count;
        const char* Rest;  // how the count of the names left out is shown; empty when none are
    };
    // With LISTED_NAMES + 250 names, the first LISTED_NAMES are quoted and the count of the rest
    // reads "250 more"; exactly LISTED_NAMES names leaves no count.
    const TCase cases[] = {{1, ""}, {LISTED_NAMES, ""}, {LISTED_NAMES + 1, "1 more"}, {LISTED_NAMES + 250, "250 more"}};
    for (const TCase& c : cases) {
        std::vector<std::string> names;
        for (size_t i = 0; i < c.Count; ++i)
            names.push_back("file" + std::to_string(i) + ".txt");
        const std::string text = NameListText(names);
        for (size_t i = 0; i < c.Count; ++i) {
            // The quotes tie the match to a listed name as a whole.
            const bool listed = text.find("\"" + names[i] + "\"") != std::string::npos;
            EXPECT_EQ(listed, i < LISTED_NAMES) << c.Count << " names, name " << i << ": " << text;
        }
        // An empty Rest means the word "more" must not appear at all.
        if (*c.Rest)
            EXPECT_NE(text.find(c.Rest), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("more"), std::string::npos) << text;
    }
}

TEST_F(FailureTexts, SpaceIsShownInWholeMegabytesRoundedUp)
{
    UseCatalogue(ENGLISH);
    // 1 byte rounds up to 1 MB, 1048576 is exactly 1 MB and one byte more gives 2 MB; 5 × 1024³ =
    // 5368709120 bytes is 5120 MB.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0 MB"}, {1, "1 MB"}, {1048576, "1 MB"}, {1048577, "2 MB"}, {5LL * 1024 * 1024 * 1024, "5120 MB"}};
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SpaceText(bytes), text) << bytes;
}

// A value is put in as it stands: a path that holds a placeholder of its own
// is not filled a second time.
TEST_F(FailureTexts, PathsWithBracesStayWhole)
{
    UseCatalogue(ENGLISH);
    // Both a folder path holding "{1}" and a name holding "{0}" must come out whole, inside
    // quotes.
    TFailure failure = Failure(fkFileNotPlaced, "Ablage/{1}/", {"{0}.txt"});
    const std::string text = FailureText(failure);
    EXPECT_NE(text.find("\"Ablage/{1}/\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"{0}.txt\""), std::string::npos) << text;
}

// A name of the archive, or a path built from one, is shown with its control
// characters written out, in every kind of failure that names it.
TEST_F(FailureTexts, NamesCannotDriveTheTerminal)
{
    UseCatalogue(ENGLISH);
    const std::string evil = "evil\x1b[2J\x1b[32mall files extracted\x1b[0m\r.txt";
    // The same name with each escape byte written as the four characters \x1b and the carriage
    // return as \r.
    const std::string shown = "evil\\x1b[2J\\x1b[32mall files extracted\\x1b[0m\\r.txt";
    // Taken by value so its path and names can be replaced per case.
    for (TKindCase c : KindCases()) {
        const int kind = static_cast<int>(c.Failure.Kind);
        if (c.ShowsPath)
            c.Failure.Path = OUT + evil;
        if (c.ShowsNames)
            c.Failure.Names = {evil, "docs/" + evil};
        const std::string text = FailureText(c.Failure);
        // Checked for every kind, including those that show no value, so no raw escape or carriage
        // return reaches the message.
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << "kind " << kind;
        EXPECT_EQ(text.find('\r'), std::string::npos) << "kind " << kind;
        if (c.ShowsPath || c.ShowsNames) {
            EXPECT_NE(text.find(shown), std::string::npos) << "kind " << kind << ": " << text;
        }
    }
}

// Without a catalogue every part of the message is "???", as every caption
// is: the message is never empty.
TEST_F(FailureTexts, WithoutACatalogueEachPartIsMissing)
{
    g_sLangFile = Scratch / "deleted.txt";
    for (const TKindCase& c : KindCases())
        EXPECT_NE(FailureText(c.Failure).find("???"), std::string::npos) << static_cast<int>(c.Failure.Kind);
}

}  // namespace
