/*
 * Tests the work-folder helpers: where CreateWorkFolder puts a new folder and which base it falls
 * back to when free space is short, how CreateUniqueFolder reports a base it cannot use, what
 * DeleteFolderTree and DeleteMarkerFile remove, how SaveResourceToFile writes an embedded
 * resource, and which names and entries RemoveStaleWork treats as a dead run's leftovers. Free
 * space is read through a reader swapped in with SetFreeSpaceReaderForTesting, which the
 * WorkFolders fixture clears after each test. The stale-work test fills a temporary place and an
 * output place inside a scratch folder, then checks what is left after a removal pass with live
 * locks held, and again after they are released.
 */
#include "extract/WorkFolder.h"
#include "platform/Error.h"
#include "platform/FileStream.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/RunLock.h"
#include "platform/Resources.h"
#include "platform/TempFolder.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Converts the byte counts passed to CreateWorkFolder into the whole-MiB units that the free-space
// readers return.
constexpr int64_t MiB = 1024 * 1024;

class WorkFolders : public ::testing::Test {
protected:
    // The readers set in these tests capture locals and the current parameter by reference, so the
    // hook is cleared here before those go out of scope.
    void TearDown() override { SetFreeSpaceReaderForTesting(nullptr); }
};

// CreateWorkFolder takes the number of bytes the work will need; 10 MiB here and 0 for the second
// folder both land in the system temporary folder on a normal test machine.
TEST_F(WorkFolders, NewFolderInTheTemporaryFolderWithTheNamingRule)
{
    const std::string folder = CreateWorkFolder(10 * 1024 * 1024);
    const std::string temp = GetSystemTempFolder();
    // rfind with position 0 only matches at the start, so this checks that the folder lies
    // directly under the temporary folder.
    ASSERT_EQ(folder.rfind(temp, 0), 0u) << folder;
    // The part after the temporary folder must be "tq_", one to four uppercase hex digits, ".tmp"
    // and a final delimiter, for example "tq_1A2F.tmp/"; on Windows the delimiter is a backslash,
    // written four times so that the regex sees one escaped backslash.
    EXPECT_TRUE(std::regex_match(folder.substr(temp.size()), std::regex(PATH_DELIMITER == '/' ? "tq_[0-9A-F]{1,4}\\.tmp/" : "tq_[0-9A-F]{1,4}\\.tmp\\\\")));
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(ListFiles(folder).empty());
    // A second call must yield another name even while the first folder still exists.
    const std::string second = CreateWorkFolder(0);
    EXPECT_NE(second, folder);
    DeleteFolderTree(folder);
    DeleteFolderTree(second);
    EXPECT_FALSE(DirectoryExists(folder));
}

#ifndef _WIN32
// Free space of the three Linux candidates in whole MiB, the bytes asked for, and which base the
// folder is expected under.
struct TFallbackCase {
    const char* Name;
    int32_t TempMiB, VarTmpMiB, CacheMiB;
    int64_t RequiredBytes;
    const char* ExpectedBase;  // "temp", "vartmp" or "cache"
    friend std::ostream& operator<<(std::ostream& out, const TFallbackCase& c) { return out << c.Name; }
};

class WorkFolderFallback : public WorkFolders, public ::testing::WithParamInterface<TFallbackCase> {};

// Each candidate path is answered by the reader with its MiB from the case; any other path reads
// as 0.
TEST_P(WorkFolderFallback, ChoosesTheBaseByFreeSpace)
{
    const TFallbackCase& c = GetParam();
    const std::string temp = GetSystemTempFolder();
    const std::string cache = UserCacheFolder();
    // The cache folder must exist, as it is a real base the folder can be created in.
    ForceDirectories(cache);
    SetFreeSpaceReaderForTesting([&](const std::string& path) {
        if (path == temp)
            return c.TempMiB;
        if (path == "/var/tmp/")
            return c.VarTmpMiB;
        if (path == cache)
            return c.CacheMiB;
        return 0;
    });
    const std::string folder = CreateWorkFolder(c.RequiredBytes);
    // The case names its base by a word, mapped here onto the path the reader compares against.
    const std::string expected = std::string(c.ExpectedBase) == "temp"     ? temp
                                 : std::string(c.ExpectedBase) == "vartmp" ? std::string("/var/tmp/")
                                                                           : cache;
    // Stripping the final delimiter and taking the path part gives the folder's parent with a
    // trailing delimiter, for example "/var/tmp/tq_1A.tmp/" becomes "/var/tmp/".
    EXPECT_EQ(ExtractFilePath(ExcludeTrailingPathDelimiter(folder)), expected) << c.Name;
    DeleteFolderTree(folder);
}

// The cases pin the rule: temp is kept when it has at least the required MiB (50 of 50 keeps it),
// a fallback is taken only with strictly more (/var/tmp at 50 is passed over for the cache at 51),
// temp stays when nobody has room, and MiB - 1 bytes needs 0 whole MiB, so a temp reading 0 MiB
// still wins.
INSTANTIATE_TEST_SUITE_P(Cases, WorkFolderFallback, ::testing::Values(
    TFallbackCase{"temp has room", 100, 500, 500, 50 * MiB, "temp"},
    TFallbackCase{"temp wins at equality", 50, 500, 500, 50 * MiB, "temp"},
    TFallbackCase{"temp short, /var/tmp has more", 10, 51, 500, 50 * MiB, "vartmp"},
    TFallbackCase{"a candidate at equality is passed over", 10, 50, 51, 50 * MiB, "cache"},
    TFallbackCase{"nobody has room: temp stays", 10, 20, 30, 50 * MiB, "temp"},
    TFallbackCase{"below 1 MiB counts as 0", 0, 500, 500, MiB - 1, "temp"}),
    [](const auto& info) { return std::to_string(info.index); });
#else
// Free MiB of the temporary folder and of named drive roots, the bytes asked for, and the expected
// base, either "temp" or a root such as "D:\\".
struct TDriveCase {
    const char* Name;
    int32_t TempMiB;
    std::map<std::string, int32_t> DriveMiB;  // "C:" ... as asked; others have 0
    int64_t RequiredBytes;
    const char* ExpectedBase;  // "temp", or the root the folder goes into
    friend std::ostream& operator<<(std::ostream& out, const TDriveCase& c) { return out << c.Name; }
};

class WorkFolderDrives : public WorkFolders, public ::testing::WithParamInterface<TDriveCase> {};

// The drives C to Z in order; A and B never. A drive that does not exist
// here makes the creation fail, and the failure names the root tried.
TEST_P(WorkFolderDrives, ChoosesTheDriveByFreeSpace)
{
    const TDriveCase& c = GetParam();
    const std::string temp = GetSystemTempFolder();
    std::vector<std::string> asked;
    // Every path other than the temporary folder is recorded in the order asked, and drives absent
    // from the case read as 0 MiB.
    SetFreeSpaceReaderForTesting([&](const std::string& path) {
        if (path == temp)
            return c.TempMiB;
        asked.push_back(path);
        const auto found = c.DriveMiB.find(path);
        return found == c.DriveMiB.end() ? 0 : found->second;
    });
    const std::string expected = std::string(c.ExpectedBase) == "temp" ? temp : c.ExpectedBase;
    std::string base;
    // On a test machine most chosen roots do not exist, so creation throws; the root is then read
    // back from the error message instead of from a folder.
    try {
        const std::string folder = CreateWorkFolder(c.RequiredBytes);
        base = ExtractFilePath(ExcludeTrailingPathDelimiter(folder));
        DeleteFolderTree(folder);
    } catch (const EVarnholdError& error) {
        const std::string message = error.what();
        // The root is the text after the first double quote, cut to the expected length, so a
        // message quoting "D:\\tq_..." yields "D:\\".
        base = message.substr(message.find('"') + 1, expected.size());
    }
    EXPECT_EQ(base, expected) << c.Name;
    for (const std::string& drive : asked)
        EXPECT_TRUE(drive.size() == 2 && drive[0] >= 'C' && drive[0] <= 'Z' && drive[1] == ':') << drive;
    // Only when temp falls short and no drive wins is every drive asked: 26 letters less A and B
    // gives 24. With MiB - 1 bytes the required MiB is 0, so that case is not checked here.
    if (std::string(c.ExpectedBase) == "temp" && c.TempMiB < c.RequiredBytes / MiB) {
        EXPECT_EQ(asked.size(), 24u) << "every drive from C to Z is asked";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WorkFolderDrives, ::testing::Values(
    TDriveCase{"temp has room", 100, {{"C:", 500}}, 50 * MiB, "temp"},
    TDriveCase{"temp wins at equality", 50, {{"C:", 500}}, 50 * MiB, "temp"},
    TDriveCase{"temp short, C has more", 10, {{"C:", 51}}, 50 * MiB, "C:\\"},
    TDriveCase{"a drive at equality is passed over", 10, {{"C:", 50}, {"D:", 51}}, 50 * MiB, "D:\\"},
    TDriveCase{"the first drive with more wins", 10, {{"E:", 60}, {"Q:", 900}}, 50 * MiB, "E:\\"},
    TDriveCase{"A and B are never tried", 10, {{"A:", 900}, {"B:", 900}}, 50 * MiB, "temp"},
    TDriveCase{"nobody has room: temp stays", 10, {{"C:", 20}, {"Z:", 30}}, 50 * MiB, "temp"},
    TDriveCase{"below 1 MiB counts as 0", 0, {{"C:", 500}}, MiB - 1, "temp"}),
    [](const auto& info) { return std::to_string(info.index); });
#endif

#ifndef _WIN32
// Mode 0500 leaves the owner read and search but no write, so a unique folder cannot be made
// inside; the call must throw instead of returning the base.
TEST_F(WorkFolders, UnwritableBaseRaisesAndNeverHandsBackTheBase)
{
    // A process running as root passes permission checks, so the locked folder would not block it.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write everywhere";
    TScratchFolder scratch;
    ForceDirectories(scratch / "locked");
    chmod((scratch / "locked").c_str(), 0500);
    EXPECT_THROW(CreateUniqueFolder(scratch / "locked/", "tq_"), EVarnholdError);
}
#endif

// The system's wording for a missing path, which CreateUniqueFolder appends to its own sentence.
const std::string NOT_FOUND_TEXT = SystemWords("No such file or directory", 3);  // ERROR_PATH_NOT_FOUND

TEST_F(WorkFolders, MissingBaseRaisesWithTheBaseNamed)
{
    TScratchFolder scratch;
    try {
        CreateUniqueFolder(scratch / "missing/", "tq_");
        FAIL();
    } catch (const EVarnholdError& error) {
        // The full message is "Cannot create a work folder in", the quoted base with its trailing
        // delimiter, a full stop, a space and the system's text.
        EXPECT_EQ(std::string(error.what()),
                  "Cannot create a work folder in \"" + (scratch / "missing/") + "\". " + NOT_FOUND_TEXT);
    }
}

// Hidden names, nested folders and empty folders all go; a trailing delimiter on the root is
// accepted, and a root that does not exist is passed over without an exception.
TEST_F(WorkFolders, DeleteFolderTreeRemovesNestedAndHiddenEntries)
{
    TScratchFolder scratch;
    const std::string root = scratch / "tree";
    WriteTextFile(root + "/a.txt", "a");
    WriteTextFile(root + "/.hidden", "h");
    WriteTextFile(root + "/sub/.deeper/x.bin", "x");
    ForceDirectories(root + "/empty");
#ifndef _WIN32
    chmod((root + "/a.txt").c_str(), 0400);  // read-only files go too, as on Linux
#endif
    DeleteFolderTree(root + "/");
    EXPECT_FALSE(DirectoryExists(root));
    DeleteFolderTree(scratch / "does-not-exist");  // nothing happens
}

#ifndef _WIN32
// Removing the tree removes the two links themselves; the folder and file they point to outside
// the tree keep their content.
TEST_F(WorkFolders, DeleteFolderTreeNeverFollowsALink)
{
    TScratchFolder scratch;
    WriteTextFile(scratch / "outside/keep.txt", "keep");
    WriteTextFile(scratch / "tree/file.txt", "x");
    ASSERT_EQ(symlink((scratch / "outside").c_str(), (scratch / "tree/dirlink").c_str()), 0);
    ASSERT_EQ(symlink((scratch / "outside/keep.txt").c_str(), (scratch / "tree/filelink").c_str()), 0);
    DeleteFolderTree(scratch / "tree");
    EXPECT_FALSE(DirectoryExists(scratch / "tree"));
    EXPECT_EQ(ReadWholeFile(scratch / "outside/keep.txt"), "keep");
}
#endif

// Each of the two names is tried alone in a fresh scratch folder; it is removed when it sits at
// the top, while the marker name inside "sub" and any other file stay.
TEST_F(WorkFolders, DeleteMarkerFileInAnyCaseOnlyAtTheTop)
{
    for (const std::string& name : {std::string(MARKER_NAME), std::string("1E1C8EBB-9299-4834-AB8F-9E5A0C04BA8B.Quorvale")}) {
        TScratchFolder scratch;
        WriteTextFile(scratch / name, "m");
        WriteTextFile(scratch / ("sub/" + std::string(MARKER_NAME)), "deep");
        WriteTextFile(scratch / "other.txt", "o");
        DeleteMarkerFile(scratch.Path());
        EXPECT_EQ(ListFiles(scratch.Path()),
                  (std::vector<std::string>{"other.txt", "sub/" + std::string(MARKER_NAME)}))
            << name;
    }
}

// The resource "7z_dll" of type "FILE" must be written byte for byte as the library file the build
// embeds; another letter case of name and type finds the same resource, compared by size only.
TEST_F(WorkFolders, SaveResourceToFileWritesTheEmbeddedLibraryExactly)
{
    TScratchFolder scratch;
    SaveResourceToFile("7z_dll", "FILE", scratch / "7z.dll");
    EXPECT_EQ(ReadWholeFile(scratch / "7z.dll"), ReadWholeFile(VARNHOLD_7Z_LIBRARY));
    SaveResourceToFile("7Z_DLL", "file", scratch / "again.dll");  // names ignore case
    EXPECT_EQ(ReadWholeFile(scratch / "again.dll").size(), ReadWholeFile(VARNHOLD_7Z_LIBRARY).size());
    // An unknown resource name and a target in a folder that does not exist both throw
    // EVarnholdError.
    EXPECT_THROW(SaveResourceToFile("no_such", "FILE", scratch / "x"), EVarnholdError);
    EXPECT_THROW(SaveResourceToFile("7z_dll", "FILE", scratch / "missing/x.dll"), EVarnholdError);
}

}  // namespace

namespace {

// A work-folder name is the exact prefix, one to four uppercase hex digits and ".tmp" at the very
// end; a part-file name is a dot, a non-empty item name, ".vx", exactly eight uppercase hex digits
// and ".part" at the end.
TEST(StaleWork, NamesOfThisProgramOnly)
{
    struct TNameCase {
        const char* Name;
        const char* Prefix;
        bool Expected;
    };
    const TNameCase workFolders[] = {
        {"tq_1A2F.tmp", "tq_", true},   {"tq_0.tmp", "tq_", true},        {".tq_FFFF.tmp", ".tq_", true},
        {".tq_FFFF.tmp", "tq_", false}, {"tq_1A2F.tmp", ".tq_", false},   {"tq_12345.tmp", "tq_", false},
        {"tq_1a2f.tmp", "tq_", false},  {"tq_.tmp", "tq_", false},        {"tq_1A2G.tmp", "tq_", false},
        {"tq_1A2F.tmp.old", "tq_", false}, {"xtq_1A2F.tmp", "tq_", false}, {"tq_1A2F", "tq_", false}};
    for (const TNameCase& c : workFolders)
        EXPECT_EQ(IsWorkFolderName(c.Name, c.Prefix), c.Expected) << c.Name << " for " << c.Prefix;
    // "..profile.vx0123ABCD.part" passes because its item name is ".profile", whereas
    // "..vx0123ABCD.part" leaves only an empty item name and fails.
    const std::pair<const char*, bool> partFiles[] = {
        {".report.txt.vx0123ABCD.part", true}, {"..profile.vx0123ABCD.part", true}, {".a.vxFFFFFFFF.part", true},
        {"..vx0123ABCD.part", false}, {".vx0123ABCD.part", false}, {"report.txt.vx0123ABCD.part", false},
        {".a.vx0123abcd.part", false}, {".a.vx0123ABC.part", false}, {".a.vx0123ABCDE.part", false},
        {".a.vx0123ABCD.part2", false}, {".a.xx0123ABCD.part", false}, {".a.part", false}};
    for (const auto& [name, expected] : partFiles)
        EXPECT_EQ(IsPartFileName(name), expected) << name;
}

// What a dead run left goes; what a live run holds, what is not this
// program's (or not in the place where this program makes it), what is not
// the user's and what is a link all stay.
TEST(StaleWork, RemovesOnlyWhatNoLiveRunHolds)
{
    // kOpenFolder is a folder others may read, kLive* entries are held by this process, and
    // kOthersFolder belongs to another owner.
    enum TKind { kFolder, kOpenFolder, kFile, kLiveFolder, kLivePart, kLink, kFifo, kOthersFolder };
    struct TEntryCase {
        TStalePlace Place;
        const char* Name;
        TKind Kind;
        bool Kept;
    };
    constexpr TStalePlace TEMP = TStalePlace::spTemporary;
    constexpr TStalePlace OUT = TStalePlace::spOutput;
    // Each row names the place, the entry's name, how it is made and whether it must survive the
    // first removal pass.
    std::vector<TEntryCase> cases = {
        {TEMP, "tq_1A2F.tmp", kFolder, false},                  // a dead run's, with files in it
        {TEMP, "tq_2B3C.tmp", kFile, true},                     // a file, not a folder
        {TEMP, "tq_xyz.tmp", kFolder, true},                    // not the program's name
        {TEMP, ".tq_1A2F.tmp", kFolder, true},                  // the output's name, not the temporary folder's
        {TEMP, ".report.txt.vx0123ABCD.part", kFile, true},     // part files are only beside items
        {TEMP, "", kLiveFolder, true},                          // this run's own
        {OUT, ".tq_BEEF.tmp", kFolder, false},                  // a dead run's staging folder
        {OUT, ".report.txt.vx0123ABCD.part", kFile, false},     // a dead run's part file
        {OUT, "tq_1A2F.tmp", kFolder, true},                    // the user's: never made in an output folder
        {OUT, ".notes.txt.vx0123ABCD.part", kFolder, true},     // a folder, not a file
        {OUT, "report.txt", kFile, true},
        {OUT, "", kLiveFolder, true},
        {OUT, ".data.bin.vx89ABCDEF.part", kLivePart, true},
    };
#ifndef _WIN32
    // Links, named pipes, modes and owners are made with POSIX calls, so these rows exist only off
    // Windows.
    cases.insert(cases.end(), {
        {OUT, ".tq_CAFE.tmp", kOpenFolder, true},               // open to others: not a work folder
        {OUT, ".tq_AAAA.tmp", kLink, true},                     // a link to a folder elsewhere
        {OUT, ".keep.txt.vx0123ABCD.part", kLink, true},
        {OUT, ".pipe.vx0123ABCD.part", kFifo, true},
        {TEMP, "tq_BBBB.tmp", kOthersFolder, true},             // another user's
    });
#endif
    TScratchFolder scratch;
    // Both places live in the scratch folder; "elsewhere" sits outside both and is the target of
    // every link.
    const std::map<TStalePlace, std::string> places = {{TEMP, scratch / "temp/"}, {OUT, scratch / "out/"}};
    ForceDirectories(scratch / "elsewhere");
    WriteTextFile(scratch / "elsewhere/keep.txt", "outside");
    std::map<TStalePlace, std::vector<std::string>> kept;
    // Locks on part files stay in this vector after their streams close, so those files count as
    // live until it is cleared.
    std::vector<TRunLock> partLocks;
    std::vector<std::string> liveFolders;
    for (const TEntryCase& c : cases) {
        const std::string folder = places.at(c.Place);
        ForceDirectories(folder);
        // Copied because a live folder's name is only known once it has been created.
        std::string name = c.Name;
        const std::string path = folder + name;
        switch (c.Kind) {
        case kFolder:
        case kOpenFolder:
            ForceDirectories(path + "/sub");
            WriteTextFile(path + "/tmp.dat", "payload");
            WriteTextFile(path + "/sub/.hidden", "x");
#ifndef _WIN32
            // A dead run's folder is private (0700); the same shape open to others (0755) must be
            // kept.
            ASSERT_EQ(chmod(path.c_str(), c.Kind == kFolder ? 0700 : 0755), 0);
#endif
            break;
        case kFile:
            WriteTextFile(path, "data");
            break;
        case kLiveFolder: {
            // The prefix follows the place: "tq_" in the temporary folder, ".tq_" in the output
            // folder.
            const std::string live = CreateLockedUniqueFolder(folder, c.Place == OUT ? ".tq_" : "tq_");
            WriteTextFile(live + "staged.txt", "staged");
            liveFolders.push_back(live);
            name = ExtractFileName(ExcludeTrailingPathDelimiter(live));
            break;
        }
        case kLivePart: {
            // fmCreateNew makes the file afresh, and the lock is then taken on the open handle so
            // that it outlives the stream.
            TFileStream part(path, TFileMode::fmCreateNew);
            part.WriteBuffer("live", 4);
            partLocks.push_back(TRunLock::OnOpenFile(part.Handle()));
            ASSERT_TRUE(partLocks.back().Held());
            break;  // the writer closes; the lock stays
        }
#ifndef _WIN32
        case kLink:
            // A part-file name links to a file and a folder name links to a folder, so each link
            // matches what its name claims.
            ASSERT_EQ(symlink((scratch / (IsPartFileName(name) ? "elsewhere/keep.txt" : "elsewhere")).c_str(),
                              path.c_str()), 0);
            break;
        case kFifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            break;
        case kOthersFolder:
            ForceDirectories(path);
            ASSERT_EQ(chmod(path.c_str(), 0700), 0);
            // A different owner, so that the folder is another user's and must stay.
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
            break;
#else
        default:
            break;
#endif
        }
        // Only surviving names are collected, under the name actually created.
        if (c.Kept)
            kept[c.Place].push_back(name);
    }

    // One pass per place, comparing sorted listings, so the order the folder is read in does not
    // matter.
    for (const auto& [place, folder] : places) {
        RemoveStaleWork(folder, place);
        std::vector<std::string> left = ListFolder(folder);
        std::sort(left.begin(), left.end());
        std::sort(kept[place].begin(), kept[place].end());
        EXPECT_EQ(left, kept[place]) << folder;
    }
    // The live folders' contents survive along with the folders themselves.
    for (const std::string& live : liveFolders)
        EXPECT_EQ(ReadWholeFile(live + "staged.txt"), "staged");
    EXPECT_EQ(ReadWholeFile(scratch / "elsewhere/keep.txt"), "outside");

    // Once its run lets go, the same work is stale.
    partLocks.clear();
    // With locks released, the same live folder and part file now match a dead run's leftovers and
    // must be removed.
    for (const std::string& live : liveFolders)
        ReleaseFolderLock(live);
    RemoveStaleWork(places.at(OUT), OUT);
    RemoveStaleWork(places.at(TEMP), TEMP);
    for (const std::string& live : liveFolders)
        EXPECT_FALSE(AnyEntryExists(live)) << live;
    EXPECT_FALSE(AnyEntryExists(places.at(OUT) + ".data.bin.vx89ABCDEF.part"));
}

}  // namespace
