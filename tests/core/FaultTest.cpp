// Faults of the machine during a run: a full disk at each stage, an output
// folder that cannot be written, a staged file that vanishes. Each time the
// user gets a clear message, nothing they had is lost or changed unless they
// chose to replace it, and no work folder is left behind.
#include "platform/DiskSpace.h"
#include "support/TmpfsMount.h"
#include "support/WorkerFixture.h"

namespace {

// Adds helpers for mounting a small or restricted tmpfs, reading back a whole folder, and making
// seeded file content.
class WorkerFaults : public WorkerRun {
protected:
    // A tmpfs of `options` at `folder`, or the test is skipped with the reason.
    bool MountOrSkip(std::unique_ptr<TTmpfsMount>& mount, const std::string& folder, const std::string& options)
    {
        // The mount is handed back through `mount` so it stays up in the test's scope until the
        // checks are done.
        mount = std::make_unique<TTmpfsMount>(folder, options);
        return mount->Mounted();
    }

    // Maps each path ListFiles returns, relative to folder, to its content, so a whole-folder
    // comparison catches extra, missing or changed files, temporary copies included.
    std::map<std::string, std::string> Contents(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const std::string& path : ListFiles(folder))
            files[path] = ReadWholeFile(IncludeTrailingPathDelimiter(folder) + path);
        return files;
    }

    // The same seed always gives the same bytes; each test uses its own seed.
    static std::string Random(size_t bytes, uint32_t seed)
    {
        const auto data = RandomBytes(bytes, seed);
        return std::string(data.begin(), data.end());
    }
};

// A macro rather than a function because GTEST_SKIP must return from the test body itself; the
// mount it declares lives until the test ends.
#define SKIP_WITHOUT_MOUNT(mount, folder, options)                                                   \
    std::unique_ptr<TTmpfsMount> mount;                                                              \
    if (!MountOrSkip(mount, folder, options))                                                        \
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root): this fault is not tested";

TEST_F(WorkerFaults, MainWorkFolderTooSmallSendsThePayloadWhereThereIsRoom)
{
    // The payload is 3 MiB and the main work folder's mount only 1 MiB, yet the run must finish.
    const std::string big = Random(3 * 1024 * 1024, 1);
    Build(Spec({{"big.bin", big}}, {"-m0=Copy"}));
    SKIP_WITHOUT_MOUNT(small, Scratch / "small", "size=1m");
    // Replaces the fixture's work folder with one on the small mount, and puts the library file
    // there as well.
    DeleteFolderTree(g_sWorkDir);
    g_sWorkDir = CreateUniqueFolder(Scratch / "small/", "tq_");
    Settings.DllFile = g_sWorkDir + "7z.dll";
    // A file of the user's that must come through unchanged.
    WriteTextFile(Out("keep.txt"), "mine");

    EXPECT_EQ(Run(), DONE) << Error;
    EXPECT_EQ(Contents(Settings.OutputDir), (std::map<std::string, std::string>{{"big.bin", big}, {"keep.txt", "mine"}}));
    EXPECT_EQ(ListFiles(g_sWorkDir), std::vector<std::string>{}) << "nothing was written where it could not fit";
    EXPECT_TRUE(LeftoverWorkFolders().empty()) << "the payload's own work folder goes after the run";
}

TEST_F(WorkerFaults, FullDiskDuringTheExtraction)
{
    Build(Spec({{"a.txt", "alpha"}, {"big.bin", Random(3 * 1024 * 1024, 2)}}, {"-m0=Copy"}));
    // The output mount holds 1 MiB, so the 3 MiB big.bin cannot be written.
    SKIP_WITHOUT_MOUNT(small, Scratch / "out", "size=1m");
    WriteTextFile(Out("keep.txt"), "mine");

    EXPECT_EQ(Run(), FAILED);
    // The message carries the system's text for a full disk.
    EXPECT_NE(Error.find("No space left on device"), std::string::npos) << Error;
    const auto left = Contents(Settings.OutputDir);
    EXPECT_EQ(left.at("keep.txt"), "mine");
    EXPECT_FALSE(left.count("big.bin")) << "no half-written file under its final name";
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerFaults, FullDiskDuringThePlacement)
{
    Build(Spec({{"a.txt", "alpha"}, {"big.bin", Random(3 * 1024 * 1024, 3)}}, {"-m0=Copy"}));
    SKIP_WITHOUT_MOUNT(small, Scratch / "out", "size=1m");
    // a.txt is already there, so the run asks about it; the answer ocNo keeps the user's copy.
    WriteTextFile(Out("a.txt"), "mine");
    WriteTextFile(Out("other.txt"), "untouched");
    Ui.Answers = {ocNo};

    EXPECT_EQ(Run(), FAILED);
    EXPECT_NE(Error.find("big.bin"), std::string::npos) << Error;
    // Only the two files the user had remain: a.txt as it was, no big.bin and no temporary copy.
    EXPECT_EQ(Contents(Settings.OutputDir),
              (std::map<std::string, std::string>{{"a.txt", "mine"}, {"other.txt", "untouched"}}))
        << "nothing half-written, no temporary copy left";
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerFaults, ReplacementThatDoesNotFitKeepsTheOldFile)
{
    Build(Spec({{"big.bin", Random(3 * 1024 * 1024, 4)}}, {"-m0=Copy"}));
    SKIP_WITHOUT_MOUNT(small, Scratch / "out", "size=1m");
    WriteTextFile(Out("big.bin"), "the user's own big.bin");
    // The user agrees to replace big.bin, but the 3 MiB new one cannot fit in the 1 MiB output.
    Ui.Answers = {ocYes};

    EXPECT_EQ(Run(), FAILED);
    EXPECT_NE(Error.find("big.bin"), std::string::npos) << Error;
    EXPECT_EQ(Contents(Settings.OutputDir),
              (std::map<std::string, std::string>{{"big.bin", "the user's own big.bin"}}));
}

TEST_F(WorkerFaults, OutputFolderThatCannotBeWritten)
{
    Build(Spec({{"a.txt", "alpha"}}));
    // The output folder is a read-only mount, so nothing can be created in it.
    SKIP_WITHOUT_MOUNT(readOnly, Scratch / "out", "size=1m,ro");

    EXPECT_EQ(Run(), FAILED);
    EXPECT_NE(Error.find("Read-only file system"), std::string::npos) << Error;
    EXPECT_TRUE(ListFiles(Settings.OutputDir).empty());
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerFaults, StagedFileRemovedInMidRun)
{
    Build(Spec({{"a.txt", "alpha"}, {"b.txt", "bravo"}, {"c.txt", "charlie"}}));
    WriteTextFile(Out("a.txt"), "mine");
    // The answer ocYes replaces a.txt.
    Ui.Answers = {ocYes};
    // While the first question is open, the staged b.txt disappears.
    Ui.OnAskOverWrite = [](const std::string&, const std::string& newFile) {
        // newFile is a staged path, so b.txt next to it is the staged copy, removed before it is
        // placed.
        DeleteFile(ExtractFilePath(newFile) + "b.txt");
    };

    EXPECT_EQ(Run(), FAILED);
    EXPECT_NE(Error.find("b.txt"), std::string::npos) << Error;
    // a.txt is replaced as answered and c.txt is still placed after b.txt fails.
    EXPECT_EQ(Contents(Settings.OutputDir),
              (std::map<std::string, std::string>{{"a.txt", "alpha"}, {"c.txt", "charlie"}}));
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerFaults, TemporaryFolderMountedNoexec)
{
    Build(Spec({{"a.txt", "alpha"}}));
    SKIP_WITHOUT_MOUNT(noexec, Temp, "size=64m,noexec");
    // A 10 MiB requirement puts the work folder, and the library file, on the noexec mount; the
    // run must still succeed there.
    g_sWorkDir = CreateWorkFolder(10 * 1024 * 1024);
    // rfind with position 0 is a prefix test: the folder must start with Temp.
    ASSERT_EQ(g_sWorkDir.rfind(Temp, 0), 0u) << "the work folder must be on the noexec mount";
    Settings.DllFile = g_sWorkDir + "7z.dll";

    EXPECT_EQ(Run(), DONE) << Error;
    EXPECT_EQ(Contents(Settings.OutputDir), (std::map<std::string, std::string>{{"a.txt", "alpha"}}));
}

// A temporary folder held in memory (a tmpfs /tmp) keeps the small files,
// but the payload copy, as large as the executable, goes to a disk with
// room: the temporary folder's own disk, /var/tmp, the output's file system;
// memory only when no disk has room.
struct TMemoryTempCase {
    const char* Name;
    // Which paths the free-space reader below reports with room.
    const char* DisksWithRoom;  // "all", "output" or "none"
    // Where the payload copy must land.
    const char* CopyIn;         // "disk", "output" or "memory"
};
// Prints the case by name in test output.
std::ostream& operator<<(std::ostream& out, const TMemoryTempCase& c) { return out << c.Name; }

class PayloadWithTemporaryFolderInMemory : public WorkerFaults,
                                           public ::testing::WithParamInterface<TMemoryTempCase> {};

TEST_P(PayloadWithTemporaryFolderInMemory, GoesToADiskWithRoom)
{
    const TMemoryTempCase& c = GetParam();
    Build(Spec({{"a.txt", "alpha"}}));
    const std::string memory = Scratch / "memory/";
    SKIP_WITHOUT_MOUNT(tmpfs, memory, "size=64m");
    ASSERT_TRUE(IsMemoryBacked(memory));
    ASSERT_FALSE(IsMemoryBacked(Temp));
    // Points the temporary folder variable at the tmpfs, so CreateWorkFolder puts the main work
    // folder in memory.
    SetEnvironment(TEMP_FOLDER_VARIABLE, memory);
    DeleteFolderTree(g_sWorkDir);
    g_sWorkDir = CreateWorkFolder(10 * 1024 * 1024);
    ASSERT_EQ(g_sWorkDir.rfind(memory, 0), 0u) << "the main work folder stays in the temporary folder";
    Settings.DllFile = g_sWorkDir + "7z.dll";
    ForceDirectories(Settings.OutputDir);
    const std::string disks = c.DisksWithRoom;
    const std::string out = Settings.OutputDir;
    // A full disk cannot be made here for /var/tmp: its free space is told.
    if (disks != "all") {
        // Memory-backed paths always report their real free space; with "output", paths under the
        // output folder do too; every other path, /var/tmp and Temp included, reads as 0.
        SetFreeSpaceReaderForTesting([disks, out](const std::string& path) {
            const bool room = IsMemoryBacked(path) || (disks == "output" && path.rfind(out, 0) == 0);
            return room ? GetFreeSpaceMiB(path) : 0;
        });
    }

    EXPECT_EQ(Run(), DONE) << Error;
    const std::string copy = Settings.PayloadFile;
    const std::string copyIn = c.CopyIn;
    // With no disk room the copy is tmp.dat in the main work folder; otherwise it must be off the
    // tmpfs, in a ".tq_" folder beside the output exactly when only the output has room, and that
    // folder must be gone after the run.
    if (copyIn == "memory") {
        EXPECT_EQ(copy, g_sWorkDir + "tmp.dat");
    } else {
        EXPECT_EQ(copy.rfind(memory, 0), std::string::npos) << copy;
        EXPECT_FALSE(IsMemoryBacked(ExtractFilePath(copy))) << copy;
        EXPECT_EQ(copy.rfind(out + ".tq_", 0) == 0, copyIn == "output") << copy;
        EXPECT_FALSE(AnyEntryExists(ExtractFilePath(copy))) << "the copy's own work folder goes after the run";
    }
    EXPECT_EQ(Contents(Settings.OutputDir), (std::map<std::string, std::string>{{"a.txt", "alpha"}}));
    // Restores the temporary folder variable for the tests that follow.
    SetEnvironment(TEMP_FOLDER_VARIABLE, Temp);
}

INSTANTIATE_TEST_SUITE_P(Rooms, PayloadWithTemporaryFolderInMemory,
                         ::testing::Values(TMemoryTempCase{"DiskHasRoom", "all", "disk"},
                                           TMemoryTempCase{"OnlyTheOutputHasRoom", "output", "output"},
                                           TMemoryTempCase{"NoDiskHasRoom", "none", "memory"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
