// Windows' own hazards, over the real library and archives made by the 7z
// command, with the same rows on Linux where the case exists there.
#include "support/WorkerFixture.h"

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

}  // namespace
