// The execute bits an archive stores come back, as the umask allows; the
// bits that change who a program runs as never do, and the owner can always
// read and write what was extracted for them.
#ifndef _WIN32
#include "support/WorkerFixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TModeCase {
    const char* Name;
    const char* Stored;   // the source file's mode when the 7z command archived it
    mode_t Umask;
    bool Conflict;        // the name is taken, so the file goes through the staging folder
    mode_t Expected;
};
std::ostream& operator<<(std::ostream& out, const TModeCase& c) { return out << c.Name; }

class ItemMode : public WorkerRun, public ::testing::WithParamInterface<TModeCase> {
protected:
    void TearDown() override
    {
        umask(FSavedUmask);
        WorkerRun::TearDown();
    }
    mode_t FSavedUmask = umask(022);
};

TEST_P(ItemMode, ExecuteBitsAreKept)
{
    const TModeCase& c = GetParam();
    // A umask that takes the owner's rights takes them from the folders too,
    // which only root can still write in.
    if ((c.Umask & 0700) != 0 && geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TPayloadSpec spec = Spec({{"tool", "#!/bin/sh\n"}, {"plain.txt", "text"}});
    spec.Modes = {{"tool", c.Stored}};
    Build(spec);
    if (c.Conflict) {
        WriteTextFile(Out("tool"), "mine");
        Ui.Answers = {ocYes};
    }
    umask(c.Umask);
    ASSERT_EQ(Run(), DONE) << Error;
    struct stat info;
    ASSERT_EQ(stat(Out("tool").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.Expected) << std::oct << (info.st_mode & 07777);
    ASSERT_EQ(stat(Out("plain.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0u) << "a file stored without execute bits gets none";
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemMode, ::testing::Values(
    TModeCase{"Executable", "0755", 022, false, 0755},
    TModeCase{"OwnerOnlyExecutable", "0744", 022, false, 0744},
    TModeCase{"ExecutableThroughPlacement", "0755", 022, true, 0755},
    TModeCase{"UmaskTakesExecuteFromOthers", "0755", 027, false, 0750},
    TModeCase{"SetuidSetgidStickyNever", "7755", 022, false, 0755},
    TModeCase{"WorldWritableNever", "0777", 022, false, 0755},
    TModeCase{"NotExecutable", "0644", 022, false, 0644},
    TModeCase{"OwnerKeepsReadAndWrite", "0755", 0522, false, 0655}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
#endif
