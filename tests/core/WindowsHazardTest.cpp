// Windows' own hazards, over the real library and archives made by the 7z
// command, with the same rows on Linux where the case exists there: names
// Windows cannot hold, names that differ only in letter case, an output
// deeper than MAX_PATH, and (Windows only) the work folder's access list and
// a library planted in the work folder between its write and its load.
#include "support/WorkerFixture.h"

#include <algorithm>
#ifdef _WIN32
#include "platform/Win32Security.h"
#include "platform/Win32Text.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#undef DeleteFile
#endif

namespace {

#ifdef _WIN32
constexpr bool ON_WINDOWS = true;
#else
constexpr bool ON_WINDOWS = false;
#endif

struct TNameCase {
    const char* Name;
    std::map<std::string, std::string> Files;
    int32_t AnswerForAll;                     // NO_ANSWER_FOR_ALL: the question is asked
    std::deque<TOverwriteChoice> Answers;     // the answers to it
    std::vector<std::string> Linux;           // "path=content" of the output folder afterwards
    std::vector<std::string> Windows;
    size_t WindowsQuestions;                  // none on Linux: no name is taken there
};
std::ostream& operator<<(std::ostream& out, const TNameCase& c) { return out << c.Name; }

class NamesOnThisSystem : public WorkerRun, public ::testing::WithParamInterface<TNameCase> {};

// Every file is delivered under a name this system can hold; two names that
// become one are a conflict like any other, never a cancel nobody asked for.
TEST_P(NamesOnThisSystem, EveryFileIsDelivered)
{
    const TNameCase& c = GetParam();
    TPayloadSpec spec = Spec(c.Files);
    spec.FilesMadeOnHost = true;
    Build(spec);
    Ui.AnswerForAll = c.AnswerForAll;
    Ui.Answers = c.Answers;
    EXPECT_EQ(Run(), DONE) << Error;
    if (ON_WINDOWS)
        EXPECT_EQ(PathsInUpperCase(FilesWithContent(Settings.OutputDir)), PathsInUpperCase(c.Windows));
    else
        EXPECT_EQ(FilesWithContent(Settings.OutputDir), c.Linux);
    EXPECT_EQ(Ui.AskedFor.size(), ON_WINDOWS ? c.WindowsQuestions : 0u);
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NamesOnThisSystem, ::testing::Values(
    TNameCase{"ForbiddenCharactersDevicesAndTrailingDots",
        {{"a<b>c.txt", "1"}, {"notes? draft.txt", "2"}, {"pipe|name.txt", "3"}, {"colon:stream.txt", "4"},
         {"trailing dot.", "5"}, {"docs/CON.txt", "6"}, {"ok.txt", "7"}, {"ctl\x01.txt", "8"}, {"q\"*\".txt", "9"},
         {"nul", "10"}},
        NO_ANSWER_FOR_ALL, {},
        {"a<b>c.txt=1", "colon:stream.txt=4", "ctl\x01.txt=8", "docs/CON.txt=6", "notes? draft.txt=2", "nul=10",
         "ok.txt=7", "pipe|name.txt=3", "q\"*\".txt=9", "trailing dot.=5"},
        {"_nul=10", "a_b_c.txt=1", "colon_stream.txt=4", "ctl_.txt=8", "docs/_CON.txt=6", "notes_ draft.txt=2",
         "ok.txt=7", "pipe_name.txt=3", "q___.txt=9", "trailing dot_=5"},
        0},
    TNameCase{"CaseTwinsRenamedForAll", {{"README.txt", "upper"}, {"Readme.txt", "mixed"}, {"b.txt", "b"}},
        ocRename, {},
        {"README.txt=upper", "Readme.txt=mixed", "b.txt=b"},
        {"README.txt=upper", "Readme(1).txt=mixed", "b.txt=b"},
        0},
    TNameCase{"CaseTwinsAsked", {{"README.txt", "upper"}, {"Readme.txt", "mixed"}, {"b.txt", "b"}},
        NO_ANSWER_FOR_ALL, {ocRename},
        {"README.txt=upper", "Readme.txt=mixed", "b.txt=b"},
        {"README.txt=upper", "Readme(1).txt=mixed", "b.txt=b"},
        1},
    TNameCase{"CaseTwinsReplacedWhenAsked", {{"README.txt", "upper"}, {"Readme.txt", "mixed"}},
        NO_ANSWER_FOR_ALL, {ocYes},
        {"README.txt=upper", "Readme.txt=mixed"},
        {"README.txt=mixed"},
        1},
    TNameCase{"CaseTwinsSkippedForAll", {{"README.txt", "upper"}, {"Readme.txt", "mixed"}},
        ocNoAll, {},
        {"README.txt=upper", "Readme.txt=mixed"},
        {"README.txt=upper"},
        0},
    TNameCase{"TwoNamesThatBecomeOne", {{"a?.txt", "question"}, {"a_.txt", "underscore"}},
        ocRename, {},
        {"a?.txt=question", "a_.txt=underscore"},
        {"a_(1).txt=underscore", "a_.txt=question"},
        0}),
    [](const auto& info) { return std::string(info.param.Name); });

// An output folder deeper than MAX_PATH takes every file.
TEST_F(WorkerRun, OutputDeeperThanMaxPath)
{
    Build(Spec({{"a.txt", "alpha"}, {"docs/b.txt", "bravo"}}));
    std::string deep = Scratch.Path();
    while (deep.size() < 300)
        deep += std::string(50, 'd') + PATH_DELIMITER;
    Settings.OutputDir = deep;
    EXPECT_EQ(Run(), DONE) << Error;
    EXPECT_EQ(FilesWithContent(deep), (std::vector<std::string>{"a.txt=alpha", "docs/b.txt=bravo"}));
    // Once more, so that every file is a conflict placed through the staging folder.
    Ui.AnswerForAll = ocRename;
    EXPECT_EQ(Run(), DONE) << Error;
    EXPECT_EQ(FilesWithContent(deep), (std::vector<std::string>{"a(1).txt=alpha", "a.txt=alpha", "docs/b(1).txt=bravo",
                                                                "docs/b.txt=bravo"}));
}

#ifdef _WIN32
std::string SidText(PSID sid)
{
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text))
        return std::string();
    const std::string result = Narrow(text);
    LocalFree(text);
    return result;
}

// Each entry of an access list as "SID full|other OI CI", sorted.
std::vector<std::string> AccessEntries(const ACL* dacl)
{
    std::vector<std::string> entries;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        if (!GetAce(const_cast<ACL*>(dacl), i, reinterpret_cast<void**>(&ace)))
            continue;
        const bool allows = ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE;
        const bool full = (ace->Mask & FILE_ALL_ACCESS) == FILE_ALL_ACCESS;
        entries.push_back(SidText(&ace->SidStart) + (allows && full ? " full" : " other") +
                          ((ace->Header.AceFlags & OBJECT_INHERIT_ACE) ? " OI" : "") +
                          ((ace->Header.AceFlags & CONTAINER_INHERIT_ACE) ? " CI" : ""));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The access list of a file or folder as the system reports it.
std::vector<std::string> AccessEntries(const std::string& path)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring wide = WidePath(path);
    const DWORD error = GetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                              &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return {"error " + std::to_string(error)};
    std::vector<std::string> entries = AccessEntries(dacl);
    LocalFree(descriptor);
    return entries;
}

std::string CurrentUserSid()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> user(size);
    GetTokenInformation(token, TokenUser, user.data(), size, &size);
    CloseHandle(token);
    return SidText(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid);
}

// A work folder lets in the user and the system only, whatever the folder
// above allows. (Wine keeps no access list of its own on a folder: it shows
// the one that the folder's Unix mode gives, so there the list made for the
// folder is looked at too.)
TEST_F(WorkerRun, WorkFoldersLetInOnlyTheUserAndTheSystem)
{
    const std::string user = CurrentUserSid();
    ASSERT_FALSE(user.empty());
    const std::vector<std::string> onlyUserAndSystem = {"S-1-5-18 full OI CI", user + " full OI CI"};

    TPrivateAccess access;
    ASSERT_NE(access.Attributes(), nullptr);
    PSECURITY_DESCRIPTOR descriptor = access.Attributes()->lpSecurityDescriptor;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing is inherited from the folder above";
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted));
    EXPECT_TRUE(present && dacl) << "a null list would let everyone in";
    EXPECT_EQ(AccessEntries(dacl), onlyUserAndSystem);

    for (const std::string& folder : {CreateWorkFolder(0), CreateUniqueFolder(Scratch.Path(), ".tq_")}) {
        EXPECT_EQ(AccessEntries(folder), onlyUserAndSystem) << folder;
        DeleteFolderTree(folder);
    }
}

enum TNeighbourMove { nmNothing, nmOverwrite, nmReplaceByRename, nmHoldOpenForWriting };

struct TPlantCase {
    const char* Name;
    TNeighbourMove Move;  // what the neighbour does between the library's write and its load
    TExtractOutcome Outcome;
};
std::ostream& operator<<(std::ostream& out, const TPlantCase& c) { return out << c.Name; }

class PlantedLibrary : public WorkerRun, public ::testing::WithParamInterface<TPlantCase> {};

// A neighbour who could reach the work folder puts its own library in
// place of the program's after the program wrote it: its start-up code
// never runs inside the program, which refuses the library instead.
TEST_P(PlantedLibrary, NeverRuns)
{
    const TPlantCase& c = GetParam();
    Build(Spec({{"a.txt", "alpha"}}));
    const std::string planted = ReadWholeFile(PLANTED_LIBRARY);
    ASSERT_FALSE(planted.empty());
    const std::string mark = Scratch / "planted-library-ran";
    SetEnvironment("VARNHOLD_PLANTED_MARK", mark);
    HANDLE held = INVALID_HANDLE_VALUE;
    SetLibraryWrittenHookForTesting([&](const std::string& library) {
        const std::wstring wide = WidePath(library);
        switch (c.Move) {
        case nmNothing:
            break;
        case nmOverwrite:
            WriteTextFile(library, planted);
            break;
        case nmReplaceByRename:
            WriteTextFile(library + ".new", planted);
            MoveFileExW(WidePath(library + ".new").c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING);
            break;
        case nmHoldOpenForWriting:
            held = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, 0, nullptr);
            break;
        }
    });
    const TExtractOutcome outcome = Run();
    SetLibraryWrittenHookForTesting(nullptr);
    SetEnvironment("VARNHOLD_PLANTED_MARK", "");
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    EXPECT_FALSE(AnyEntryExists(mark)) << "the planted library's start-up code ran";
    EXPECT_EQ(outcome, c.Outcome) << Error;
    if (c.Outcome == DONE) {
        EXPECT_EQ(ReadWholeFile(Out("a.txt")), "alpha");
    } else {
        EXPECT_EQ(LastFailure.Kind, TFailureKind::fkLibraryNotLoaded) << Error;
        EXPECT_TRUE(ListFiles(Settings.OutputDir).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, PlantedLibrary, ::testing::Values(
    TPlantCase{"NoNeighbour", nmNothing, DONE},
    TPlantCase{"Overwritten", nmOverwrite, FAILED},
    TPlantCase{"ReplacedByRename", nmReplaceByRename, FAILED},
    TPlantCase{"HeldOpenForWriting", nmHoldOpenForWriting, FAILED}),
    [](const auto& info) { return std::string(info.param.Name); });
#endif

}  // namespace
