/*
 * Runs the extraction worker against real protected executables built from 7z archives, through
 * the WorkerRun fixture, whose Run starts the worker and returns its outcome while Ui replays
 * scripted overwrite answers and records each question. The tests cover the straight extraction,
 * modification times, the overwrite decision table and renaming, wrong passwords, refused or
 * damaged archives, placement failures, cancelling and pausing. Several tests drive
 * TThreaEncryptFile by hand instead: Resume starts it, the UI's WaitForDone returns the outcome
 * and WaitFor joins the thread before its state is read. Shared globals such as g_bExtracting,
 * g_nFileCount and the pause gate show how far the worker got.
 */
#include "extract/Worker.h"

#include "extract/Payload.h"
#include "extract/WorkFolder.h"
#include "platform/FileFacts.h"
#include "platform/Paths.h"
#include "platform/PauseGate.h"
#include "support/PayloadBuilder.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"
#include "support/WorkerFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace {

// Five files, two of them in a subfolder and one of 5000 bytes, so every test sees nesting and a
// file larger than a few bytes.
const std::map<std::string, std::string> FIVE_FILES = {
    {"a.txt", "alpha"}, {"b.txt", "bravo"}, {"docs/c.txt", "charlie"},
    {"docs/d.txt", "delta"}, {"e.bin", std::string(5000, 'e')}};


TEST_F(WorkerRun, DirectPathExtractsEverythingButTheMarker)
{
    TPayloadSpec spec;
    spec.Files = FIVE_FILES;
    spec.EmptyFolders = {"empty"};
    Build(spec);
    // The output folder is given without a final delimiter and must behave as if it had one.
    Settings.OutputDir = Scratch / "out";  // no final "/": works as if it had one
    EXPECT_EQ(Run(), DONE) << Error;
    EXPECT_EQ(ListFiles(Settings.OutputDir),
              (std::vector<std::string>{"a.txt", "b.txt", "docs/c.txt", "docs/d.txt", "e.bin"}));
    EXPECT_EQ(ReadWholeFile(Scratch / "out/docs/c.txt"), "charlie");
    EXPECT_FALSE(DirectoryExists(Scratch / "out/empty")) << "folder items are passed over";
    // Five files plus the marker: the count includes the marker although it is never placed in the
    // output.
    EXPECT_EQ(g_nFileCount.load(), 6) << "the marker counts as a file item";
    EXPECT_EQ(Ui.TotalsShown.size(), 1u);
    EXPECT_TRUE(Ui.AskedFor.empty());
    EXPECT_TRUE(IsSet(g_bExtracting));
    EXPECT_TRUE(LeftoverWorkFolders().empty());
    // The payload is copied into the work folder as "tmp.dat", and that path stays in Settings
    // after the run.
    EXPECT_EQ(Settings.PayloadFile, g_sWorkDir + "tmp.dat");
}

TEST_F(WorkerRun, ExtractedFilesKeepTheirModificationTime)
{
    // This first build only sets up Settings; the executable is then replaced by the timed
    // archive.
    Build(Spec({{"old.txt", "old"}}));
    // Rebuild with a known time on the file.
    const std::string source = Scratch / "timed/";
    WriteTextFile(source + "old.txt", "old");
    WriteTextFile(source + MARKER_NAME, std::string(100, 'm'));
    // The source file is given a fixed past time, so a copy that took the current time would
    // differ.
    ASSERT_EQ(RunProgram({"/usr/bin/touch", "-d", "2001-02-03 04:05:06", HostPath(source + "old.txt")}), 0);
    Make7zArchive(Scratch / "timed.7z", source, {"-pSecret pw"});
    MakeProtectedExecutable(Settings.ExeFile, Scratch / "timed.7z");
    // An existing file forces the conflict path, and the Yes answer replaces it; that path must
    // carry the archive's time as well.
    WriteTextFile(Out("old.txt"), "mine");  // a conflict: the copy path must keep the time too
    Ui.Answers = {ocYes};
    ASSERT_EQ(Run(), DONE) << Error;
    TFileFacts placed = GetFileFacts(Out("old.txt"));
    TFileFacts original = GetFileFacts(source + "old.txt");
    ASSERT_TRUE(placed.Found && original.Found);
    // Both times go through mktime so that the fields are compared as one point in time.
    EXPECT_EQ(std::mktime(&placed.Modified), std::mktime(&original.Modified));
    EXPECT_EQ(ReadWholeFile(Out("old.txt")), "old");
}

// The answers the user gives in turn, how many questions must be asked, and the output folder's
// files and contents afterwards.
struct TConflictCase {
    const char* Name;
    std::vector<TOverwriteChoice> Answers;
    size_t Questions;
    std::map<std::string, std::string> Expected;  // output folder afterwards
};

std::ostream& operator<<(std::ostream& out, const TConflictCase& c) { return out << c.Name; }

class WorkerConflicts : public WorkerRun, public ::testing::WithParamInterface<TConflictCase> {};

// Every file of the archive already exists, with the content "mine".
TEST_P(WorkerConflicts, DecisionTable)
{
    const TConflictCase& c = GetParam();
    Build(Spec(FIVE_FILES));
    for (const auto& [path, content] : FIVE_FILES)
        WriteTextFile(Out(path), "mine");
    Ui.Answers.assign(c.Answers.begin(), c.Answers.end());
    // A run whose answers include ocCancel must end CANCELLED; every other run ends DONE.
    EXPECT_EQ(Run(), (std::count(GetParam().Answers.begin(), GetParam().Answers.end(), ocCancel) ? CANCELLED : DONE)) << Error;
    EXPECT_EQ(Ui.AskedFor.size(), c.Questions);
    std::map<std::string, std::string> found;
    for (const std::string& path : ListFiles(Settings.OutputDir))
        found[path] = ReadWholeFile(Out(path));
    EXPECT_EQ(found, c.Expected);
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

std::map<std::string, std::string> Mine(std::initializer_list<std::string> paths)
{
    std::map<std::string, std::string> files;
    for (const auto& p : paths)
        files[p] = "mine";
    return files;
}

// Entries of b override those of a with the same path.
std::map<std::string, std::string> Merge(std::map<std::string, std::string> a, const std::map<std::string, std::string>& b)
{
    for (const auto& [k, v] : b)
        a[k] = v;
    return a;
}

// Questions follow the archive's order a.txt, b.txt, docs/c.txt, docs/d.txt, e.bin: NoThenYesToAll
// keeps only a.txt as "mine" after two questions, and CancelAtTheSecond replaces a.txt and stops
// at b.txt, leaving the rest untouched.
INSTANTIATE_TEST_SUITE_P(Answers, WorkerConflicts, ::testing::Values(
    TConflictCase{"YesEachTime", {ocYes, ocYes, ocYes, ocYes, ocYes}, 5, FIVE_FILES},
    TConflictCase{"NoEachTime", {ocNo, ocNo, ocNo, ocNo, ocNo}, 5, Mine({"a.txt", "b.txt", "docs/c.txt", "docs/d.txt", "e.bin"})},
    TConflictCase{"YesToAll", {ocYesAll}, 1, FIVE_FILES},
    TConflictCase{"NoToAll", {ocNoAll}, 1, Mine({"a.txt", "b.txt", "docs/c.txt", "docs/d.txt", "e.bin"})},
    TConflictCase{"NoThenYesToAll", {ocNo, ocYesAll}, 2, Merge(FIVE_FILES, {{"a.txt", "mine"}})},
    TConflictCase{"AutoRename", {ocRename}, 1,
                  Merge(Mine({"a.txt", "b.txt", "docs/c.txt", "docs/d.txt", "e.bin"}),
                        {{"a(1).txt", "alpha"}, {"b(1).txt", "bravo"}, {"docs/c(1).txt", "charlie"},
                         {"docs/d(1).txt", "delta"}, {"e(1).bin", std::string(5000, 'e')}})},
    TConflictCase{"CancelAtTheSecond", {ocYes, ocCancel}, 2, Merge(Mine({"b.txt", "docs/c.txt", "docs/d.txt", "e.bin"}), {{"a.txt", "alpha"}})}),
    [](const auto& info) { return std::string(info.param.Name); });

// Only the two existing files are asked about, in archive order; a.txt, c.txt and e.bin go in
// without a question between them.
TEST_F(WorkerRun, NewFilesBetweenConflictsArePlacedWithoutAQuestion)
{
    Build(Spec(FIVE_FILES));
    WriteTextFile(Out("b.txt"), "mine");
    WriteTextFile(Out("docs/d.txt"), "mine");
    // A user file with the marker's name is neither asked about nor overwritten, because the
    // marker is never placed.
    WriteTextFile(Out(MARKER_NAME), "a file of the user's that happens to have the marker's name");
    Ui.Answers = {ocNo, ocYes};
    EXPECT_EQ(Run(), DONE) << Error;
    EXPECT_EQ(Ui.AskedFor, (std::vector<std::string>{Out("b.txt"), Out("docs/d.txt")}));
    EXPECT_EQ(ReadWholeFile(Out("a.txt")), "alpha");
    EXPECT_EQ(ReadWholeFile(Out("b.txt")), "mine");
    EXPECT_EQ(ReadWholeFile(Out("docs/d.txt")), "delta");
    EXPECT_EQ(ReadWholeFile(Out(MARKER_NAME)), "a file of the user's that happens to have the marker's name")
        << "the marker is never placed";
    EXPECT_EQ(g_nFilesPlaced.load(), 5);
}

// GetRenameName tries (1), (2) and so on and skips a number taken by any entry: files take (1) and
// (2), a folder takes (3), and a file or dangling link takes (4), so the result is (5).
TEST_F(WorkerRun, RenameSkipsNamesAlreadyTaken)
{
    EXPECT_EQ(GetRenameName(Scratch / "report.txt"), Scratch / "report(1).txt");
    WriteTextFile(Scratch / "report(1).txt", "");
    WriteTextFile(Scratch / "report(2).txt", "");
    ForceDirectories(Scratch / "report(3).txt");  // a folder takes the name as well: nothing could go there
#ifdef _WIN32
    WriteTextFile(Scratch / "report(4).txt", "");
#else
    ASSERT_EQ(symlink("nowhere", (Scratch / "report(4).txt").c_str()), 0);  // so does a dangling link
#endif
    EXPECT_EQ(GetRenameName(Scratch / "report.txt"), Scratch / "report(5).txt");
}

// A dotfile gets its number after the whole name, and a double extension gets it before the last
// part only.
TEST_F(WorkerRun, RenamedDotfileStaysHidden)
{
    const std::map<std::string, std::string> files = {{".profile", "new profile"}, {"data.tar.gz", "new data"}};
    Build(Spec(files));
    for (const auto& [path, content] : files)
        WriteTextFile(Out(path), "mine");
    Ui.Answers = {ocRename};
    ASSERT_EQ(Run(), DONE) << Error;
    std::map<std::string, std::string> found;
    for (const std::string& path : ListFiles(Settings.OutputDir))
        found[path] = ReadWholeFile(Out(path));
    EXPECT_EQ(found, (std::map<std::string, std::string>{{".profile", "mine"},
                                                         {".profile(1)", "new profile"},
                                                         {"data.tar.gz", "mine"},
                                                         {"data.tar(1).gz", "new data"}}));
}

// The number goes before the last dot, except that a dot at the start of the name or at its end
// starts no extension; "..dots" splits at its second dot, giving base "." and ".(1).dots".
TEST(RenameName, KeepsHiddenNamesHiddenAndTheTypeLast)
{
    struct TNameCase {
        const char* Path;
        const char* Renamed;
        const char* NoExt;
    };
    const TNameCase cases[] = {
        {"/out/report.txt", "/out/report(1).txt", "report"},
        {"/out/data.tar.gz", "/out/data.tar(1).gz", "data.tar"},
        {"/out/README", "/out/README(1)", "README"},
        // A name that begins with its only dot is hidden, not an extension.
        {"/out/.profile", "/out/.profile(1)", ".profile"},
        {"/out/.config.bak", "/out/.config(1).bak", ".config"},
        {"/out/..dots", "/out/.(1).dots", "."},
        // A final dot starts no extension.
        {"/out/name.", "/out/name.(1)", "name."},
        {"/out/...", "/out/...(1)", "..."},
        {"/out/sub.dir/plain", "/out/sub.dir/plain(1)", "plain"},
    };
    for (const TNameCase& c : cases) {
        EXPECT_EQ(GetRenameName(c.Path), c.Renamed) << c.Path;
        EXPECT_EQ(ExtractFileNameNoExt(c.Path), c.NoExt) << c.Path;
    }
}

struct TPasswordCase {
    const char* Name;
    std::vector<std::string> Switches;
};
std::ostream& operator<<(std::ostream& out, const TPasswordCase& c) { return out << c.Name; }

class WorkerWrongPassword : public WorkerRun, public ::testing::WithParamInterface<TPasswordCase> {};

TEST_P(WorkerWrongPassword, LeavesTheOutputFolderUntouched)
{
    Build(Spec(FIVE_FILES, GetParam().Switches));
    WriteTextFile(Out("keep.txt"), "mine");
    for (const char* wrong : {"wrong", "Secret p", "secret pw", "Secret pw "}) {
        Settings.PasswordText = wrong;
        TScriptedUi ui;
        // A fresh worker and UI for each attempt, so no answer or state carries over from the one
        // before.
        TThreaEncryptFile worker(Settings, ui);
        worker.Resume();
        EXPECT_EQ(ui.WaitForDone(), WRONG_PASSWORD) << wrong << ": " << worker.ErrorText();
        worker.WaitFor();
        EXPECT_EQ(ListFiles(Settings.OutputDir), std::vector<std::string>{"keep.txt"}) << wrong;
    }
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

// The same check over four compression methods, so the password test does not depend on one
// method's data layout.
INSTANTIATE_TEST_SUITE_P(Methods, WorkerWrongPassword, ::testing::Values(
    TPasswordCase{"LZMA2", {"-m0=LZMA2"}}, TPasswordCase{"Copy", {"-m0=Copy"}},
    TPasswordCase{"Deflate", {"-m0=Deflate"}}, TPasswordCase{"PPMd", {"-m0=PPMd"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WorkerRun, MarkerOfSizeZeroOrNoMarkerPassesWhateverThePassword)
{
    Build(Spec({{"a.txt", "alpha"}}, {"-m0=LZMA2"}, ""));
    Settings.PasswordText = "wrong";
    EXPECT_NE(Run(), WRONG_PASSWORD);
}

TEST_F(WorkerRun, TraversalArchiveIsRefusedWithNothingWritten)
{
    // An item "../escape.txt": made with -spf from a folder below the file.
    const std::string src = Scratch / "trav/inner/";
    WriteTextFile(Scratch / "trav/escape.txt", "evil");
    WriteTextFile(src + MARKER_NAME, std::string(100, 'm'));
    // The shell gets the source folder as $0 and the 7z command as $1; with -spf the item keeps
    // the relative path "../escape.txt" that points above its folder.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "cd \"$0\" && \"$1\" a -t7z -bd -spf -pSecret\\ pw ../../trav.7z ../escape.txt " +
                                          std::string(MARKER_NAME),
                          HostPath(src), VARNHOLD_7Z_COMMAND}),
              0);
    MakeProtectedExecutable(Scratch / "trav.exe", Scratch / "trav.7z");
    Settings.ExeFile = Scratch / "trav.exe";
    Settings.OutputDir = Scratch / "deep/out/";
    EXPECT_EQ(Run(), FAILED);
    // The error names the offending item in the system's own path form.
    EXPECT_NE(Error.find(NativePath("../escape.txt")), std::string::npos) << Error;
    // Nothing appears under "deep", which is where the item would have landed one level above the
    // output folder.
    EXPECT_TRUE(ListFiles(Scratch / "deep").empty());
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerRun, NotAProtectedExecutableEndsWithAnError)
{
    // Random bytes longer than the payload offset must be refused with some error; the 1000-byte
    // file below is refused with the wording "not a protected executable".
    WriteBytes(Scratch / "plain.exe", RandomBytes(PAYLOAD_OFFSET + 5000, 11));
    Settings.ExeFile = Scratch / "plain.exe";
    EXPECT_EQ(Run(), FAILED);
    EXPECT_FALSE(Error.empty());
    WriteBytes(Scratch / "short.exe", RandomBytes(1000, 12));
    Settings.ExeFile = Scratch / "short.exe";
    TScriptedUi ui;
    TThreaEncryptFile worker(Settings, ui);
    worker.Resume();
    EXPECT_EQ(ui.WaitForDone(), FAILED);
    worker.WaitFor();
    EXPECT_NE(worker.ErrorText().find("not a protected executable"), std::string::npos);
}

TEST_F(WorkerRun, DamagedItemEndsTheRunNamingIt)
{
    // Non-solid, stored: flipping bytes in the middle hits one item's data only.
    Build(Spec({{"a.bin", std::string(20000, 'a')}, {"b.bin", std::string(20000, 'b')}},
               {"-m0=Copy", "-ms=off"}));
    std::string exe = ReadWholeFile(Settings.ExeFile);
    // Sixteen bytes are flipped by XOR with 0x5A at a fixed offset into the payload; stored and
    // non-solid, the damage stays within a single item's data.
    const size_t middle = static_cast<size_t>(PAYLOAD_OFFSET) + 32 + 30000;
    for (size_t i = 0; i < 16; ++i)
        exe[middle + i] = static_cast<char>(exe[middle + i] ^ 0x5A);
    WriteTextFile(Settings.ExeFile, exe);
    EXPECT_EQ(Run(), FAILED);
    // The error must name the damaged item, which here means its name contains ".bin".
    EXPECT_NE(Error.find(".bin"), std::string::npos) << Error;
}

TEST_F(WorkerRun, PlacementFailureIsReportedNotSilent)
{
    Build(Spec({{"a.txt", "alpha"}, {"sub/b.txt", "bravo"}}));
    WriteTextFile(Out("a.txt"), "mine");
    // A file named "sub" blocks the folder sub/b.txt needs, so placing it fails.
    WriteTextFile(Out("sub"), "a file where the archive wants a folder");
    Ui.Answers = {ocYes};
    EXPECT_EQ(Run(), FAILED);
    EXPECT_NE(Error.find(NativePath("sub/b.txt")), std::string::npos) << Error;
    // a.txt, answered Yes, has already been replaced when the failure happens, and the blocking
    // file keeps its content.
    EXPECT_EQ(ReadWholeFile(Out("a.txt")), "alpha");
    EXPECT_EQ(ReadWholeFile(Out("sub")), "a file where the archive wants a folder");
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerRun, CancelDuringTheCopyEndsQuietlyWithNothingWritten)
{
    Build(Spec(FIVE_FILES));
    // The cancel is set as soon as the totals are shown, before any file is extracted or the
    // library is written.
    Ui.OnShowTotalSize = [] { SetFlag(g_bCancel, true); };
    EXPECT_EQ(Run(), CANCELLED);
    EXPECT_TRUE(ListFiles(Settings.OutputDir).empty());
    EXPECT_FALSE(FileExists(Settings.DllFile)) << "the library is not written after a cancel";
}

TEST_F(WorkerRun, CancelDuringTheExtractionLeavesNoHalfWrittenFile)
{
    // Incompressible data, so the extraction takes long enough to be interrupted.
    std::map<std::string, std::string> files;
    // Six stored files of 8 MiB of random data each, so the extraction takes long enough to be
    // caught in the middle.
    for (int i = 0; i < 6; ++i) {
        const auto bytes = RandomBytes(8 * 1024 * 1024, 100 + i);
        files["big" + std::to_string(i) + ".bin"] = std::string(bytes.begin(), bytes.end());
    }
    Build(Spec(files, {"-m0=Copy"}));
    WorkerPauseGate().Pause();
    TThreaEncryptFile worker(Settings, Ui);
    worker.Resume();
    // Freeze the worker inside the extraction, then cancel and let it go.
    while (!(IsSet(g_bExtracting) && WritingBelow(Settings.OutputDir))) {
        WorkerPauseGate().Resume();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        WorkerPauseGate().Pause();
    }
    worker.Cancel();
    EXPECT_EQ(Ui.WaitForDone(), CANCELLED) << worker.ErrorText();
    worker.WaitFor();
    // Every file left must be whole; a partly written file would differ from its source.
    for (const std::string& path : ListFiles(Settings.OutputDir))
        EXPECT_EQ(ReadWholeFile(Out(path)), files[path]) << path << " is half written";
    // The cancel took effect before all six files were placed.
    EXPECT_LT(ListFiles(Settings.OutputDir).size(), files.size());
    EXPECT_TRUE(LeftoverWorkFolders().empty());
}

TEST_F(WorkerRun, PauseFreezesTheRunUntilContinue)
{
    Build(Spec(FIVE_FILES));
    WorkerPauseGate().Pause();
    TThreaEncryptFile worker(Settings, Ui);
    worker.Resume();
    // A current size above 0 shows the worker has started, and the 200 ms wait gives a worker that
    // ignored the pause time to reach the extraction.
    while (g_nCurrentSize.load() == 0)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(IsSet(g_bExtracting)) << "a paused worker must not move on";
    EXPECT_TRUE(ListFiles(Settings.OutputDir).empty());
    WorkerPauseGate().Resume();
    EXPECT_EQ(Ui.WaitForDone(), DONE) << worker.ErrorText();
    worker.WaitFor();
    EXPECT_EQ(ListFiles(Settings.OutputDir).size(), FIVE_FILES.size());
}

TEST_F(WorkerRun, OutputFolderThatCannotBeCreated)
{
    Build(Spec(FIVE_FILES));
    // A file takes the place of a folder above the output folder, so the output folder cannot be
    // created.
    WriteTextFile(Scratch / "blocker", "a file where the output folder should be");
    Settings.OutputDir = Scratch / "blocker/out";
    EXPECT_EQ(Run(), FOLDER_FAILED);
    EXPECT_EQ(OutcomeWParam(FOLDER_FAILED), 0u);
    EXPECT_EQ(OutcomeLParam(FOLDER_FAILED), 1);
}

}  // namespace
