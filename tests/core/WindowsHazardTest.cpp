// Windows' own hazards, over the real library and archives made by the 7z
// command, with the same rows on Linux where the case exists there.
#include "support/WorkerFixture.h"

namespace {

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
