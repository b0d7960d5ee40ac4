/*
 * Tests the 7z binding through the SevenZipBinding fixture. Archives are built with the 7z command
 * by MakeArchive, opened with Open, and then listed and extracted. One parameterised suite repeats
 * listing and extraction across compression methods. The other tests cover wrong or missing
 * passwords, stopping from the progress sink, archives and libraries that fail to open,
 * result-code text, indices past the end, traversal paths and items that cannot be written. The
 * reader keeps state between calls (per-item results, refused paths, item failures, password,
 * sinks), and several tests depend on it surviving a failed call or being dropped by Close.
 */
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/Paths.h"
#include "platform/SystemText.h"
#include "sevenzip/SevenZip.h"
#include "support/TestSupport.h"
#include "SevenZipFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Serves both as the input to MakeArchive and as the expected result of extraction, so ListFiles
// must give the same forward-slash relative paths as these keys; the nested file creates its
// folders only through its path.
const std::map<std::string, std::string> MIXED_FILES = {
    {"top.txt", "top level"},
    {"nested/deeper/inner.txt", std::string(70000, 'x')},
    {"empty.txt", ""},
    {"Grüße/日本語 ファイル.txt", "non-ASCII names"},
};

// One archive variant: Name labels the test instance, and Switches go to the 7z command ahead of
// the password switch added by the test.
struct TArchiveKind {
    const char* Name;
    std::vector<std::string> Switches;
};
// Lets gtest print the parameter by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const TArchiveKind& kind) { return out << kind.Name; }

class ArchiveKinds : public SevenZipBinding, public ::testing::WithParamInterface<TArchiveKind> {};

TEST_P(ArchiveKinds, ListsAndExtractsEveryFile)
{
    // The switches are copied because GetParam is const, and the password switch is appended so
    // that every kind is also encrypted.
    std::vector<std::string> switches = GetParam().Switches;
    switches.push_back(std::string("-p") + PASSWORD);
    // The third argument adds "hollow" as a folder with nothing in it, which the listing below
    // must report as a directory.
    const auto reader = Open(MakeArchive(MIXED_FILES, switches, {"hollow"}));

    // at() below throws on a path that was never listed, which fails the test instead of quietly
    // inserting false.
    std::map<std::string, bool> listed;  // path -> is a folder
    for (uint32_t i = 0; i < reader->ItemCount(); ++i)
        listed[reader->ItemPath(i)] = reader->ItemIsDirectory(i);
    EXPECT_TRUE(listed.at("hollow"));
    // Item paths come back with the platform separator, so expected nested paths go through
    // NativePath; "hollow" has no separator to convert.
    EXPECT_TRUE(listed.at(NativePath("nested/deeper")));
    EXPECT_FALSE(listed.at(NativePath("Grüße/日本語 ファイル.txt")));
    // The reported size is the uncompressed length, 70000, whatever the method.
    EXPECT_EQ(reader->ItemSize(IndexOf(*reader.Get(), "nested/deeper/inner.txt")), 70000);

    reader->ExtractToFolder(Scratch / "out");  // no final "/": the same place
    std::map<std::string, std::string> extracted;
    for (const std::string& path : ListFiles(Scratch / "out"))
        extracted[path] = ReadWholeFile(Scratch / ("out/" + path));
    // Comparing whole maps checks every file's content and also that no extra file was written.
    EXPECT_EQ(extracted, MIXED_FILES);
    EXPECT_FALSE(DirectoryExists(Scratch / "out/hollow")) << "an empty folder of the archive produces nothing";
    // Every item must report a zero result, folders included.
    for (uint32_t i = 0; i < reader->ItemCount(); ++i)
        EXPECT_EQ(reader->ItemOperationResult(i), 0) << reader->ItemPath(i);
    EXPECT_TRUE(reader->RefusedPaths().empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, ArchiveKinds, ::testing::Values(
    TArchiveKind{"Lzma2Solid", {"-m0=LZMA2", "-ms=on"}}, TArchiveKind{"PPMd", {"-m0=PPMd"}},
    TArchiveKind{"Copy", {"-m0=Copy"}}, TArchiveKind{"DeflateNotSolid", {"-m0=Deflate", "-ms=off"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Covers a stored and a compressed method; the binding may throw or only record the failure, but
// the item result must be nonzero either way.
TEST_F(SevenZipBinding, WrongPasswordShowsInTheItemResult)
{
    for (const char* method : {"-m0=Copy", "-m0=LZMA2"}) {
        // The second argument to Open is the password given to the reader, which differs from the
        // one the archive was made with.
        const auto reader = Open(MakeArchive({{"secret.txt", std::string(5000, 's')}}, {method, "-pright"}), "wrong");
        TFileStream target(Scratch / "target.bin", TFileMode::fmCreate);
        try {
            reader->ExtractItemToStream(0, &target, false);
        } catch (const EVarnholdError&) {
            // Failing the call outright is a fine answer too.
        }
        EXPECT_NE(reader->ItemOperationResult(0), 0) << method;
    }
}

// Each broken input gets a fresh reader so that an earlier failed open cannot affect the next one.
TEST_F(SevenZipBinding, ArchivesThatDoNotOpen)
{
    const std::string good = MakeArchive({{"a.txt", "alpha"}}, {"-pright"});
    const std::string content = ReadWholeFile(good);
    // Half of a valid archive's bytes, so the signature is present but the rest is not.
    WriteTextFile(Scratch / "truncated.7z", content.substr(0, content.size() / 2));
    WriteBytes(Scratch / "random.7z", RandomBytes(100000, 9));
    WriteTextFile(Scratch / "empty.7z", "");
    // -mhe=on encrypts the headers as well, so without a password even listing fails, and
    // OpenFromFile must throw.
    const std::string hidden = MakeArchive({{"a.txt", "alpha"}}, {"-pright", "-mhe=on"});
    for (const std::string& path : {Scratch / "truncated.7z", Scratch / "random.7z", Scratch / "empty.7z", hidden}) {
        TComPtr<I7zArchiveReader> reader = CreateArchiveReader(Format7zClassId, VARNHOLD_7Z_LIBRARY);
        EXPECT_THROW(reader->OpenFromFile(path), EVarnholdError) << path;
    }
    TComPtr<I7zArchiveReader> reader = CreateArchiveReader(Format7zClassId, VARNHOLD_7Z_LIBRARY);
    // A missing file must give the exact message: the quoted path, then the system's wording for
    // the error.
    try {
        reader->OpenFromFile(Scratch / "missing.7z");
        FAIL();
    } catch (const EVarnholdError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + (Scratch / "missing.7z") + "\". " + SystemWords("No such file or directory", 2));
    }
}

// Each bad library must throw with a message naming its path and must not stay loaded afterwards,
// which LibraryIsLoaded checks after the failure.
TEST_F(SevenZipBinding, LoaderErrorsNameTheLibrary)
{
    WriteTextFile(Scratch / "garbage.dll", "not a library");
    const std::pair<std::string, std::string> cases[] = {
        {Scratch / "garbage.dll", "Error loading library " + (Scratch / "garbage.dll")},
        {Scratch / "missing.dll", "Error loading library " + (Scratch / "missing.dll")},
        {NOT_A_7Z_LIBRARY, std::string(NOT_A_7Z_LIBRARY) + " is not a 7z library"},
        {NOT_A_FORMAT_LIBRARY, std::string(NOT_A_FORMAT_LIBRARY) + " is not a Format library"},
    };
    for (const auto& [path, message] : cases) {
        try {
            CreateArchiveReader(Format7zClassId, path);
            ADD_FAILURE() << path << " was accepted";
        } catch (const EVarnholdError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        EXPECT_FALSE(LibraryIsLoaded(path)) << path << " stayed loaded";
    }
}

// For each code, SystemResultText and the message thrown by CheckResult must be the same text;
// codes with no known text give an empty string but still throw, and S_FALSE throws too, so only
// S_OK passes quietly.
TEST(ResultCodes, SystemTextAndCheckResult)
{
    // On Windows the system's table has the words, where it has any.
    const std::pair<HRESULT, std::string> cases[] = {
        // The standard codes in the words Windows uses for them.
        {S_FALSE, SystemWords("Incorrect function", S_FALSE)},
        {E_ABORT, SystemWords("Operation aborted", E_ABORT)},
        {E_FAIL, SystemWords("Unspecified error", E_FAIL)},
        {E_NOTIMPL, SystemWords("Not implemented", E_NOTIMPL)},
        {E_NOINTERFACE, SystemWords("No such interface supported", E_NOINTERFACE)},
        {E_POINTER, SystemWords("Invalid pointer", E_POINTER)},
        {E_OUTOFMEMORY, SystemWords("Not enough memory resources are available to complete this operation", E_OUTOFMEMORY)},
        {E_INVALIDARG, SystemWords("The parameter is incorrect", E_INVALIDARG)},
        // A system error carried in a result code reads as the system says it.
#ifdef _WIN32
        {static_cast<HRESULT>(0x80070002), SystemWords("", 2)},
        {static_cast<HRESULT>(0x80070070), SystemWords("", 112)},
#else
        {static_cast<HRESULT>(0x80070002), "No such file or directory"},
        {static_cast<HRESULT>(0x8007001C), "No space left on device"},
#endif
        {static_cast<HRESULT>(0x8007FFFF), ""},
        {static_cast<HRESULT>(0x12345678), ""},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(SystemResultText(code), text) << std::hex << code;
        try {
            CheckResult(code);
            ADD_FAILURE() << "no error for " << std::hex << code;
        } catch (const EVarnholdError& error) {
            EXPECT_EQ(std::string(error.what()), text);
        }
    }
    EXPECT_NO_THROW(CheckResult(S_OK));
}

// Provide gets the counter back through the sender pointer, expects to be handed an empty password
// and fills in PASSWORD.
struct TPasswordCounter {
    int Calls = 0;
    static HRESULT Provide(void* sender, std::string& password)
    {
        ++static_cast<TPasswordCounter*>(sender)->Calls;
        EXPECT_TRUE(password.empty());
        password = PASSWORD;
        return S_OK;
    }
};

// The archive is not solid (-ms=off), so each file is decoded by its own call; the provider must
// still be asked only once across both calls, and once more after Close and a new open.
TEST_F(SevenZipBinding, PasswordProviderIsAskedOncePerOpening)
{
    const std::string archive = MakeArchive({{"a.txt", "alpha"}, {"b.txt", "bravo"}}, {std::string("-p") + PASSWORD, "-ms=off"});
    TPasswordCounter counter;
    // An empty password leaves the provider as the only source.
    const auto reader = Open(archive, "");
    reader->SetPasswordProvider(&counter, TPasswordCounter::Provide);
    for (const char* name : {"a.txt", "b.txt"}) {
        TFileStream target(Scratch / name, TFileMode::fmCreate);
        reader->ExtractItemToStream(IndexOf(*reader.Get(), name), &target, false);
    }
    EXPECT_EQ(counter.Calls, 1);
    EXPECT_EQ(ReadWholeFile(Scratch / "b.txt"), "bravo");
    reader->Close();
    reader->OpenFromFile(archive);
    reader->ExtractToFolder(Scratch / "again");
    EXPECT_EQ(counter.Calls, 2) << "Close forgets the password";
}

// Throwing and recording a nonzero item result are both accepted; what matters is that no output
// file holds the plaintext.
TEST_F(SevenZipBinding, NoPasswordAndNoProviderWritesNothingUsable)
{
    const auto reader = Open(MakeArchive({{"a.txt", "alpha"}}, {"-pright"}), "");
    try {
        reader->ExtractToFolder(Scratch / "out");
        EXPECT_NE(reader->ItemOperationResult(0), 0);
    } catch (const EVarnholdError&) {
        SUCCEED();
    }
    for (const std::string& path : ListFiles(Scratch / "out"))
        EXPECT_NE(ReadWholeFile(Scratch / ("out/" + path)), "alpha");
}

// Returning 1 instead of S_OK asks the reader to stop at the first progress report.
HRESULT StopAtOnce(void*, bool, int64_t)
{
    return 1;
}

// Both extraction calls must fail under the stopping sink. After the sink is cleared, the same
// reader must extract everything, and the stream target must have received no bytes.
TEST_F(SevenZipBinding, ProgressStopEndsTheCallAndLeavesTheReaderUsable)
{
    const auto reader = Open(MakeArchive({{"a.txt", "alpha"}, {"b.txt", "bravo"}}, {std::string("-p") + PASSWORD}));
    reader->SetProgressSink(nullptr, StopAtOnce);
    TFileStream target(Scratch / "target.bin", TFileMode::fmCreate);
    EXPECT_THROW(reader->ExtractItemToStream(0, &target, false), EVarnholdError);
    EXPECT_THROW(reader->ExtractToFolder(Scratch / "stopped"), EVarnholdError);
    EXPECT_TRUE(ListFiles(Scratch / "stopped").empty());
    // The failed calls left no target behind: a folder extraction writes files, not into `target`.
    reader->SetProgressSink(nullptr, nullptr);
    reader->ExtractToFolder(Scratch / "out");
    EXPECT_EQ(ListFiles(Scratch / "out"), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(target.Size(), 0);
}

// A folder item reports size 0, and indices past the end give empty text, size 0, not a directory,
// and -1 as the operation result.
TEST_F(SevenZipBinding, MissingPropertiesHaveDefaults)
{
    const auto reader = Open(MakeArchive({{"a.txt", "alpha"}}, {}, {"folder"}));
    const uint32_t folder = IndexOf(*reader.Get(), "folder");
    EXPECT_EQ(reader->ItemSize(folder), 0);
    EXPECT_EQ(reader->ItemName(folder), "") << "this library's 7z handler reports no separate name";
    // The library does not check indices itself; the binding must.
    const uint32_t beyond = reader->ItemCount() + 5;
    EXPECT_EQ(reader->ItemPath(beyond), "");
    EXPECT_EQ(reader->ItemName(beyond), "");
    EXPECT_EQ(reader->ItemSize(beyond), 0);
    EXPECT_FALSE(reader->ItemIsDirectory(beyond));
    EXPECT_EQ(reader->ItemOperationResult(beyond), -1);
}

// The shell runs inside trav/inner, and -spf stores "../escape.txt" with its parent step. Listing
// all of box, not only out, checks that nothing landed beside the output folder, and the refused
// path is recorded as stored.
TEST_F(SevenZipBinding, TraversalPathIsRefusedAndNothingLandsOutside)
{
    const std::string source = Scratch / "trav/inner/";
    WriteTextFile(Scratch / "trav/escape.txt", "evil");
    WriteTextFile(source + "fine.txt", "fine");
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "cd \"$0\" && \"$1\" a -t7z -bd -spf ../../trav.7z ../escape.txt fine.txt", HostPath(source),
                          VARNHOLD_7Z_COMMAND}),
              0);
    const auto reader = Open(Scratch / "trav.7z");
    reader->ExtractToFolder(Scratch / "box/out/");
    EXPECT_EQ(ListFiles(Scratch / "box"), std::vector<std::string>{"out/fine.txt"});
    EXPECT_EQ(reader->RefusedPaths(), std::vector<std::string>{NativePath("../escape.txt")});
}

// A plain file occupies out/sub, so sub/a.txt cannot get its folder. Its failure is recorded with
// a reason and a system code, the other item is still written, and the user's file is left as it
// was.
TEST_F(SevenZipBinding, AFileThatCannotBeCreatedIsRecordedWithItsReason)
{
    const auto reader = Open(MakeArchive({{"sub/a.txt", "alpha"}, {"z.txt", "zulu"}}, {}));
    WriteTextFile(Scratch / "out/sub", "a file where a folder should be");
    // The call goes on with the other items and names the one it could not write.
    reader->ExtractToFolder(Scratch / "out/");
    const std::vector<TItemFailure> failures = reader->ItemFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Name, NativePath("sub/a.txt"));
    EXPECT_EQ(failures[0].Reason, TSystemReason::srNotFolder);
    EXPECT_EQ(SystemErrorText(failures[0].SystemCode), SystemWords("Not a directory", 267));  // ERROR_DIRECTORY
    EXPECT_EQ(ReadWholeFile(Scratch / "out/z.txt"), "zulu");
    EXPECT_EQ(ReadWholeFile(Scratch / "out/sub"), "a file where a folder should be");
    // The next call writes only into its stream.
    TFileStream target(Scratch / "target.bin", TFileMode::fmCreate);
    // Extracting the same item to a stream works because it never touches the blocked folder.
    reader->ExtractItemToStream(IndexOf(*reader.Get(), "sub/a.txt"), &target, false);
    target.Close();  // Windows lets nobody read a file while it is being written
    EXPECT_EQ(ReadWholeFile(Scratch / "target.bin"), "alpha");
    // The listing also shows that the failed item left nothing behind in out.
    EXPECT_EQ(ListFiles(Scratch / "out"), (std::vector<std::string>{"sub", "z.txt"}));
}

}  // namespace
