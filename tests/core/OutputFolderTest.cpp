// The output folder held open: every name below it is reached from the
// folder itself, one name at a time, never through a link, not even one a
// neighbour swaps in while a run is going.
#include "platform/FileStream.h"
#include "platform/FolderTree.h"
#include "platform/OutputFolder.h"
#include "platform/SystemText.h"
#include "support/TmpfsMount.h"
#include "support/WorkerFixture.h"

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using enum TSystemReason;

// Turns the last system error into its portable reason, so a test can check why a call of the
// folder failed and not only that it failed.
TSystemReason LastReason()
{
    return SystemReasonOf(LastSystemError());
}

// Writes `content` into a new file of `folder` through the folder.
bool WriteNew(TOutputFolder& folder, const std::string& path, const std::string& content)
{
    // CreateNewFile refuses a name that is taken, so on NO_FILE this returns false and leaves the
    // system error in place for LastReason to read.
    const intptr_t handle = folder.CreateNewFile(path, DEFAULT_PERMISSIONS);
    if (handle == TOutputFolder::NO_FILE)
        return false;
    TFileStream file(handle, folder.FullPath(path), true);
    file.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
    return true;
}

// Only folders the object made itself are listed and may be removed. "keep" existed beforehand, so
// it never appears in CreatedFolders.
TEST(OutputFolder, MakesFoldersAndRemovesOnlyTheEmptyOnesItMade)
{
    TScratchFolder scratch;
    ForceDirectories(scratch / "keep");
    {
        TOutputFolder folder(scratch.Path());
        ASSERT_TRUE(folder.IsOpen());
        // Makes "keep/a" and then "keep/a/b", in that order; "keep" is only walked through.
        ASSERT_TRUE(folder.MakeFolders(NativePath("keep/a/b/")));
        ASSERT_TRUE(folder.MakeFolders("c"));
        // The folder is there already, so the call succeeds and CreatedFolders gains nothing; a
        // duplicate would break the exact list below.
        ASSERT_TRUE(folder.MakeFolders(NativePath("keep/a")));  // there already: nothing more made
        // The list is in the order the folders were made, with full paths.
        EXPECT_EQ(folder.CreatedFolders(),
                  (std::vector<std::string>{scratch / "keep/a", scratch / "keep/a/b", scratch / "c"}));
        ASSERT_TRUE(WriteNew(folder, NativePath("keep/a/f.txt"), "data"));
        // Runs while the folder is still open. "keep/a/b" and "c" are empty and go; "keep/a" holds
        // f.txt and stays.
        folder.RemoveEmptyFolders();
    }
    EXPECT_EQ(ReadWholeFile(scratch / "keep/a/f.txt"), "data") << "a folder with a file in it stays";
    EXPECT_FALSE(AnyEntryExists(scratch / "keep/a/b"));
    EXPECT_FALSE(AnyEntryExists(scratch / "c"));
}

// Every call that could replace an entry is tried against a taken name first. Only Rename, asked
// for outright, replaces anything.
TEST(OutputFolder, NothingAtANameIsReplacedUnlessAsked)
{
    TScratchFolder scratch;
    WriteTextFile(scratch / "mine.txt", "mine");
    WriteTextFile(scratch / "new.txt", "new");
    ForceDirectories(scratch / "dir");
    TOutputFolder folder(scratch.Path());
    EXPECT_EQ(folder.EntryKind("mine.txt"), TEntryKind::ekFile);
    EXPECT_EQ(folder.EntryKind("dir"), TEntryKind::ekFolder);
    EXPECT_EQ(folder.EntryKind("none"), TEntryKind::ekNone);
    // A path below a missing folder answers ekNone, not an error.
    EXPECT_EQ(folder.EntryKind(NativePath("none/deeper")), TEntryKind::ekNone);

    // CreateNewFile at a taken name fails with srExists and does not touch "mine".
    EXPECT_FALSE(WriteNew(folder, "mine.txt", "over"));
    EXPECT_EQ(LastReason(), srExists);
    // RenameNoReplace fails the same way, and both files keep their content, as the two reads
    // below check.
    EXPECT_FALSE(folder.RenameNoReplace("new.txt", "mine.txt"));
    EXPECT_EQ(LastReason(), srExists);
    EXPECT_EQ(ReadWholeFile(scratch / "mine.txt"), "mine");
    EXPECT_EQ(ReadWholeFile(scratch / "new.txt"), "new");

    // Rename replaces "mine.txt" with "new.txt", so the old name "new.txt" is gone afterwards.
    EXPECT_TRUE(folder.Rename("new.txt", "mine.txt"));
    EXPECT_EQ(ReadWholeFile(scratch / "mine.txt"), "new");
    EXPECT_EQ(folder.EntryKind("new.txt"), TEntryKind::ekNone);
    EXPECT_TRUE(folder.DeleteFile("mine.txt"));
    EXPECT_EQ(folder.EntryKind("mine.txt"), TEntryKind::ekNone);
}

#ifndef _WIN32
// A file written without a name is seen by nobody until it takes one, takes
// none that is there already, and is gone when closed without one.
TEST(OutputFolder, AnUnnamedFileAppearsOnlyWhenLinkedAndReplacesNothing)
{
    TScratchFolder scratch;
    ForceDirectories(scratch / "sub");
    WriteTextFile(scratch / "sub/mine.txt", "mine");
    TOutputFolder folder(scratch.Path());
    const auto writeUnnamed = [&folder](const std::string& content) {
        // The file is made in "sub" with no name. UnnamedFileName gives the stream a name to
        // report, since the file has none of its own yet.
        const intptr_t handle = folder.CreateUnnamedFile("sub", DEFAULT_PERMISSIONS);
        if (handle == TOutputFolder::NO_FILE)
            return handle;
        TFileStream file(handle, folder.UnnamedFileName(handle), true);
        file.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
        // The handle leaves the stream so the file stays open for LinkUnnamedFile; the NO_FILE
        // check above returns before any stream exists.
        return file.ReleaseHandle();
    };
    const intptr_t kept = writeUnnamed("new");
    // errno, not LastReason, tells apart a file system that has no unnamed files. The test is
    // skipped there rather than failed.
    if (kept == TOutputFolder::NO_FILE && errno == EOPNOTSUPP)
        GTEST_SKIP() << "the scratch folder's file system has no unnamed files";
    ASSERT_NE(kept, TOutputFolder::NO_FILE) << SystemErrorText(LastSystemError());
    // ListFiles shows only the old file while the new one has no name.
    EXPECT_EQ(ListFiles(scratch.Path()), std::vector<std::string>{"sub/mine.txt"}) << "seen before it has a name";

    // Linking to a taken name fails with srExists and leaves "mine" unchanged.
    EXPECT_FALSE(folder.LinkUnnamedFile(kept, "sub/mine.txt"));
    EXPECT_EQ(LastReason(), srExists);
    EXPECT_EQ(ReadWholeFile(scratch / "sub/mine.txt"), "mine");
    EXPECT_TRUE(folder.LinkUnnamedFile(kept, "sub/new.txt")) << SystemErrorText(LastSystemError());
    // The file keeps the name it was linked to after its handle is closed.
    TOutputFolder::CloseFile(kept);
    EXPECT_EQ(ReadWholeFile(scratch / "sub/new.txt"), "new");

    // A file that is closed without ever being linked is gone, so the listing shows only the two
    // linked files.
    TOutputFolder::CloseFile(writeUnnamed("dropped"));
    EXPECT_EQ(ListFiles(scratch.Path()), (std::vector<std::string>{"sub/mine.txt", "sub/new.txt"}))
        << "closed without a name, it is gone";
}
#endif

TEST(OutputFolder, AFolderThatIsNotThereCannotBeOpened)
{
    TScratchFolder scratch;
    // Opening does not create the missing folder. Every later call fails, and the folder is still
    // absent at the end.
    TOutputFolder folder(scratch / "missing");
    EXPECT_FALSE(folder.IsOpen());
    EXPECT_FALSE(folder.MakeFolders("a"));
    EXPECT_EQ(folder.EntryKind("a"), TEntryKind::ekNone);
    EXPECT_FALSE(AnyEntryExists(scratch / "missing"));
}

#ifdef _WIN32
// Windows has no descriptor to walk from: each folder on the way is held
// instead, so that nobody can rename or replace it while it is used.
TEST(OutputFolder, AHeldFolderCannotBeRenamedUntilLetGo)
{
    TScratchFolder scratch;
    ForceDirectories(scratch / "out/sub");
    {
        // The test comment says each folder on the way is held. So while the object lives, "sub"
        // cannot be renamed from outside, but the files in it can still be renamed through the
        // object.
        TOutputFolder folder(scratch / "out");
        ASSERT_TRUE(WriteNew(folder, "sub\\f.txt", "data"));
        EXPECT_FALSE(RenameFile(scratch / "out/sub", scratch / "out/moved")) << "a held folder stays where it is";
        EXPECT_TRUE(folder.RenameNoReplace("sub\\f.txt", "sub\\g.txt")) << "what is in it may still be renamed";
    }
    // Once the object is destroyed, the folder can be renamed, and g.txt has moved with it.
    EXPECT_TRUE(RenameFile(scratch / "out/sub", scratch / "out/moved"));
    EXPECT_EQ(ReadWholeFile(scratch / "out/moved/g.txt"), "data");
}
#else
// Wine shows a Unix link to a folder as a folder of its own, so these are
// Linux's.

struct TPlantedCase {
    // Names the case and the test instance, through the generator at the instantiation.
    const char* Name;
    bool Link;  // a link to a folder outside at "sub"; otherwise a file
    // The reason expected from every refused step: srTooManyLinks when a link sits at "sub",
    // srNotFolder when a plain file does.
    TSystemReason Reason;
};
std::ostream& operator<<(std::ostream& out, const TPlantedCase& c) { return out << c.Name; }

class PlantedWhereAFolderGoes : public ::testing::TestWithParam<TPlantedCase> {};

// One case plants a link and the other a plain file where a folder is expected. Every call that
// would go below "sub" must fail, and the folder outside must keep exactly its one file.
TEST_P(PlantedWhereAFolderGoes, IsNeverPassedThrough)
{
    const TPlantedCase& c = GetParam();
    TScratchFolder scratch;
    const std::string out = scratch / "out/";
    WriteTextFile(scratch / "outside/keep.txt", "outside");
    WriteTextFile(out + "a.txt", "a");
    if (c.Link)
        ASSERT_EQ(symlink((scratch / "outside").c_str(), (out + "sub").c_str()), 0);
    else
        WriteTextFile(out + "sub", "a file");
    TOutputFolder folder(out);
    // EntryKind reports the entry at the name itself and does not follow a link to what it points
    // at.
    EXPECT_EQ(folder.EntryKind("sub"), c.Link ? TEntryKind::ekLink : TEntryKind::ekFile);
    // "keep.txt" really exists through the link, yet it is not seen.
    EXPECT_EQ(folder.EntryKind("sub/keep.txt"), TEntryKind::ekNone);

    EXPECT_FALSE(folder.MakeFolders("sub/x"));
    EXPECT_EQ(LastReason(), c.Reason);
    EXPECT_EQ(folder.CreateNewFile("sub/new.txt", DEFAULT_PERMISSIONS), TOutputFolder::NO_FILE);
    EXPECT_EQ(LastReason(), c.Reason);
    EXPECT_EQ(folder.OpenForReading("sub/keep.txt"), TOutputFolder::NO_FILE);
    EXPECT_FALSE(folder.RenameNoReplace("a.txt", "sub/a.txt"));
    EXPECT_FALSE(folder.Rename("a.txt", "sub/keep.txt"));
    EXPECT_FALSE(folder.DeleteFile("sub/keep.txt"));
    // Runs after the refused calls so that it, too, is shown to leave the outside folder alone.
    folder.RemoveEmptyFolders();

    EXPECT_EQ(ListFolder(scratch / "outside/"), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(ReadWholeFile(scratch / "outside/keep.txt"), "outside");
    EXPECT_EQ(ReadWholeFile(out + "a.txt"), "a");
}

// The lambda turns each case's Name into the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, PlantedWhereAFolderGoes,
                         ::testing::Values(TPlantedCase{"LinkToAFolderOutside", true, srTooManyLinks},
                                           TPlantedCase{"File", false, srNotFolder}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A link at the final name counts as a taken name. It is never opened, and Rename replaces the
// link itself, so its target keeps "outside".
TEST(OutputFolder, ALinkAtTheNameIsReplacedItselfNeverWrittenThrough)
{
    TScratchFolder scratch;
    const std::string out = scratch / "out/";
    WriteTextFile(out + "new.txt", "new");
    WriteTextFile(scratch / "outside.txt", "outside");
    ASSERT_EQ(symlink((scratch / "outside.txt").c_str(), (out + "link").c_str()), 0);
    TOutputFolder folder(out);
    EXPECT_EQ(folder.EntryKind("link"), TEntryKind::ekLink);
    // The link's target exists outside, but CreateNewFile still fails with srExists rather than
    // write to it.
    EXPECT_EQ(folder.CreateNewFile("link", DEFAULT_PERMISSIONS), TOutputFolder::NO_FILE);
    EXPECT_EQ(LastReason(), srExists);
    EXPECT_EQ(folder.OpenForReading("link"), TOutputFolder::NO_FILE);
    // Rename replaces the link with the file, as EntryKind then shows (ekFile).
    EXPECT_TRUE(folder.Rename("new.txt", "link"));
    EXPECT_EQ(folder.EntryKind("link"), TEntryKind::ekFile);
    EXPECT_EQ(ReadWholeFile(out + "link"), "new");
    EXPECT_EQ(ReadWholeFile(scratch / "outside.txt"), "outside");
}

// A folder once held is that folder wherever it goes: a link put in its
// place afterwards does not divert what is written below it.
TEST(OutputFolder, AHeldFolderIsFollowedNotTheLinkPutInItsPlace)
{
    TScratchFolder scratch;
    const std::string out = scratch / "out/";
    ForceDirectories(scratch / "outside");
    ForceDirectories(out);
    TOutputFolder folder(out);
    // Makes "sub" through the folder object, which the test comment says is then held.
    ASSERT_TRUE(folder.MakeFolders("sub"));
    // The real folder moves to "moved" and a link to "outside" takes its name. The writes below
    // still land in "moved", and "outside" stays empty.
    ASSERT_EQ(rename((out + "sub").c_str(), (out + "moved").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "outside").c_str(), (out + "sub").c_str()), 0);
    ASSERT_TRUE(WriteNew(folder, "sub/f.txt", "data"));
    EXPECT_TRUE(folder.RenameNoReplace("sub/f.txt", "sub/g.txt"));
    EXPECT_EQ(ReadWholeFile(out + "moved/g.txt"), "data");
    EXPECT_TRUE(ListFolder(scratch / "outside/").empty());
}

// On another file system a move is a copy: whole, flushed, with the mode
// and time of the source, under a name of its own until it is complete.
TEST(OutputFolder, MoveBetweenFileSystemsCopiesWholeAndKeepsModeAndTime)
{
    TScratchFolder scratch;
    ForceDirectories(scratch / "stage");
    // A 4 MB tmpfs puts the staging folder on another file system than "out", so the move must
    // copy. The test is skipped if no tmpfs can be mounted.
    TTmpfsMount mount(scratch / "stage", "size=4m");
    if (!mount.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    WriteTextFile(scratch / "stage/sub/tool.sh", "#!/bin/sh\n");
    ASSERT_EQ(chmod((scratch / "stage/sub/tool.sh").c_str(), 0750), 0);
    // UTIME_OMIT leaves the access time as it is; the modification time is set to 1000000000
    // seconds so that a kept time can be checked exactly.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (scratch / "stage/sub/tool.sh").c_str(), times, 0), 0);
    WriteTextFile(scratch / "out/sub/taken.sh", "mine");
    TOutputFolder staging(scratch / "stage");
    TOutputFolder out(scratch / "out");
    ASSERT_TRUE(out.MoveFileInto(staging, "sub/tool.sh", "sub/tool.sh", false));
    // The target name is taken by "mine", so the move fails with srExists and "taken.sh" is
    // unchanged.
    EXPECT_FALSE(out.MoveFileInto(staging, "sub/tool.sh", "sub/taken.sh", false));
    EXPECT_EQ(LastReason(), srExists);

    EXPECT_EQ(ReadWholeFile(scratch / "out/sub/tool.sh"), "#!/bin/sh\n");
    EXPECT_EQ(ReadWholeFile(scratch / "out/sub/taken.sh"), "mine");
    struct stat info;
    ASSERT_EQ(stat((scratch / "out/sub/tool.sh").c_str(), &info), 0);
    // Only the permission bits are compared: 0750 as set above.
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    EXPECT_EQ(info.st_mtim.tv_sec, 1000000000);
    // Exactly the two names, so no temporary copy is left in "sub".
    EXPECT_EQ(ListFolder(scratch / "out/sub/"), (std::vector<std::string>{"taken.sh", "tool.sh"}))
        << "no copy stays under a temporary name";
    EXPECT_EQ(ReadWholeFile(scratch / "stage/sub/tool.sh"), "#!/bin/sh\n") << "a copy leaves its source";
}

// A neighbour keeps exchanging a folder of the output with a link to a
// folder outside (renameat2 RENAME_EXCHANGE, atomic) while the real worker
// runs: nothing ever lands outside, and what the run reports is so.
struct TSwapCase {
    const char* Name;
    // When set, "top.txt" exists before the run, the scripted answer is ocNo, and the file must
    // keep "mine".
    bool Staged;  // a file of the archive is there already: staging and placement
};
std::ostream& operator<<(std::ostream& out, const TSwapCase& c) { return out << c.Name; }

class SwappedFolder : public WorkerTable<TSwapCase> {};

// Many files in "sub" keep the worker there long enough for the neighbour to swap it many times.
// SWAP_RUNS repeats the whole race.
constexpr int SWAP_FILES = 2000;
constexpr int SWAP_RUNS = 3;

// For example, i = 7 gives "sub/f0007.txt". The zero padding keeps the names in numeric order up
// to 9999, which covers SWAP_FILES.
std::string SwapFileName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "sub/f%04d.txt", i);
    return name;
}

TEST_P(SwappedFolder, NothingLandsOutsideAndTheReportIsTrue)
{
    TPayloadSpec spec;
    for (int i = 0; i < SWAP_FILES; ++i)
        spec.Files[SwapFileName(i)] = "file " + std::to_string(i);
    spec.Files["top.txt"] = "top";
    Build(spec);
    const std::string outside = Scratch / "outside/";
    ForceDirectories(outside);
    int swaps = 0;
    int delivered = 0;
    int refused = 0;
    size_t outsideEntries = 0;
    for (int run = 0; run < SWAP_RUNS; ++run) {
        ResetRunState();
        // Each run gets its own output folder (out0/, out1/, out2/), so no run sees another's
        // files.
        Settings.OutputDir = Scratch / ("out" + std::to_string(run) + "/");
        const std::string sub = Out("sub");
        const std::string swap = Out(".swap");
        ForceDirectories(sub);
        // The link ".swap" sits inside the output. Exchanging it with "sub" puts a link to the
        // outside folder at "sub" on every other swap.
        ASSERT_EQ(symlink(outside.c_str(), swap.c_str()), 0);
        TScriptedUi ui;
        if (GetParam().Staged) {
            WriteTextFile(Out("top.txt"), "mine");
            ui.Answers = {ocNo};
        }
        std::atomic<bool> stop{false};
        std::atomic<int> exchanges{0};
        // Spins without pause and counts only the exchanges that succeeded, so the parity below
        // tells where the real folder ended up.
        std::thread neighbour([&] {
            while (!stop.load()) {
                if (renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0)
                    exchanges.fetch_add(1);
            }
        });
        TExtractOutcome outcome;
        TFailure failure;
        {
            // The worker lives in its own scope, so it has finished and been destroyed before the
            // neighbour is stopped.
            TThreaEncryptFile worker(Settings, ui);
            worker.Resume();
            outcome = ui.WaitForDone();
            worker.WaitFor();
            failure = worker.Failure();
        }
        // The neighbour is stopped only after the worker is done, so swapping went on through the
        // whole run.
        stop = true;
        neighbour.join();
        swaps += exchanges.load();
        // The real folder back under its name, to read what was delivered.
        if (exchanges.load() % 2 != 0) {
            ASSERT_EQ(renameat2(AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
        }
        ASSERT_TRUE(IsRealDirectory(sub));

        outsideEntries += ListFolder(outside).size();
        // gtest evaluates the streamed message only when the check fails, so front() is read only
        // from a list that is not empty.
        EXPECT_TRUE(ListFolder(outside).empty()) << "run " << run << ": " << ListFolder(outside).front();
        std::set<std::string> notDelivered;
        // A run may refuse files, but only as FAILED with fkFileNotPlaced, and each refused item
        // must give srTooManyLinks. Those names are then checked to be absent.
        if (outcome != DONE) {
            ASSERT_EQ(outcome, FAILED);
            ASSERT_EQ(failure.Kind, TFailureKind::fkFileNotPlaced) << FailureDiagnostic(failure);
            for (const TItemFailure& item : failure.Items) {
                EXPECT_EQ(item.Reason, srTooManyLinks) << item.Name;
                notDelivered.insert(item.Name);
            }
        }
        std::vector<std::string> expected = {".swap", "top.txt"};  // the link is listed, not entered
        // Each name is either reported refused and absent, or present with its exact content. So
        // the report is checked against the disk in both directions.
        for (int i = 0; i < SWAP_FILES; ++i) {
            const std::string name = SwapFileName(i);
            if (notDelivered.count(name)) {
                EXPECT_FALSE(AnyEntryExists(Out(name))) << name << " is said not delivered";
                continue;
            }
            expected.push_back(name);
            EXPECT_EQ(ReadWholeFile(Out(name)), "file " + std::to_string(i)) << name << " is said delivered";
        }
        // Sorted, as the comparison with ListFiles expects.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ListFiles(Settings.OutputDir), expected) << "nothing else, no temporary file, in the output";
        // With staging, the answer ocNo leaves the existing "top.txt" as it was.
        EXPECT_EQ(ReadWholeFile(Out("top.txt")), GetParam().Staged ? "mine" : "top");
        // Totals over all runs, for the summary line below.
        delivered += SWAP_FILES - static_cast<int>(notDelivered.size());
        refused += static_cast<int>(notDelivered.size());
    }
    // With no exchange at all the run proves nothing about the race, so that counts as a failure.
    EXPECT_GT(swaps, 0) << "the neighbour never got to swap";
    std::printf("%d runs of %d files, %d exchanges: %d delivered, %d refused for the link, %zu entries outside\n",
                SWAP_RUNS, SWAP_FILES, swaps, delivered, refused, outsideEntries);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwappedFolder,
                         ::testing::Values(TSwapCase{"Straight", false}, TSwapCase{"ThroughStaging", true}),
                         [](const auto& info) { return std::string(info.param.Name); });
#endif

}  // namespace
