/*
 * Checks the path helpers against tables of inputs and results, each failure naming its input. One
 * part covers when a path leaves its folder, how an archive name is made fit for Windows, and when
 * two names count as one on this platform. On Windows it also checks the extended-length and full
 * forms, file functions on paths longer than MAX_PATH, and what leaves a folder there. Elsewhere
 * it checks that a copy replaces a link at the target rather than writing through it, and how
 * links count as entries.
 */
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#ifdef _WIN32
#include "platform/Win32Text.h"

#include <windows.h>
#undef CopyFile
#undef DeleteFile
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

TEST(Paths, PathLeavesFolder)
{
    // Only a component that is exactly ".." leaves. It counts even where the path would resolve
    // back inside, as "dir/.." and "a/./../b" show, while ".." inside a name ("..a", "a..",
    // "..hidden") does not. The empty path stays inside.
    const std::pair<const char*, bool> cases[] = {
        {"a.txt", false},       {"dir/a.txt", false},  {"..a/b", false},     {"a../b", false},
        {"dir/..hidden", false}, {"", false},           {"../a.txt", true},   {"/etc/passwd", true},
        {"dir/../../a", true},  {"dir/..", true},       {"..", true},         {"a/./../b", true},
    };
    for (const auto& [path, leaves] : cases)
        EXPECT_EQ(PathLeavesFolder(path), leaves) << path;
}

// What each name of an archive becomes where Windows must hold it: what
// Windows forbids or would drop turns into "_", a device name gets "_" in
// front; the delimiters, "." and ".." stay, so leaving the folder still shows.
TEST(Paths, WindowsRelativePath)
{
    // Worked cases: "dots and blanks. ." turns its three trailing characters into "___"; "CON."
    // becomes "CON_", which is no longer a device name and so gets no prefix. "COM10" and "LPT"
    // are not device names. \x01 and \x1f turn into "_" while \x7f stays. A colon after a single
    // leading letter stays ("C:x", "a:b:c" to "a:b_c"); after a digit or at the start it does not
    // ("1_x", "_x").
    const std::pair<const char*, const char*> cases[] = {
        {"a<b>c.txt", "a_b_c.txt"},           {"notes? draft.txt", "notes_ draft.txt"},
        {"pipe|name.txt", "pipe_name.txt"},   {"colon:stream.txt", "colon_stream.txt"},
        {"star*\"q\".txt", "star__q_.txt"},   {"ctl\x01\x1f\x7f.txt", "ctl__\x7f.txt"},
        {"trailing dot.", "trailing dot_"},   {"dots and blanks. .", "dots and blanks___"},
        {"docs/CON.txt", "docs/_CON.txt"},     {"con", "_con"},
        {"Nul.tar.gz", "_Nul.tar.gz"},         {"COM0", "_COM0"},
        {"lpt9 .log", "_lpt9 .log"},           {"COM\xC2\xB9", "_COM\xC2\xB9"},
        {"conin$", "_conin$"},                 {"CONOUT$.txt", "_CONOUT$.txt"},
        {"CON.", "CON_"},                      {"CON ", "CON_"},
        {"console.txt", "console.txt"},        {"COM10", "COM10"},
        {"LPT", "LPT"},                        {"aux_.txt", "aux_.txt"},
        {"a.b/c. /d", "a.b/c__/d"},            {"dir\\sub/f?.txt", "dir\\sub/f_.txt"},
        {"../x", "../x"},                      {"./a", "./a"},
        {"...", "___"},                        {"C:x", "C:x"},
        {"C:/x?", "C:/x_"},                    {"a:b:c", "a:b_c"},
        {"1:x", "1_x"},                        {":x", "_x"},
        {"caf\xC3\xA9 \xE2\x80\x94 ok.txt", "caf\xC3\xA9 \xE2\x80\x94 ok.txt"},
        {"", ""},
    };
    for (const auto& [name, windowsName] : cases) {
        EXPECT_EQ(WindowsRelativePath(name), windowsName) << name;
        // OutputItemPath gives the Windows form only where the delimiter is a backslash; elsewhere
        // it leaves the name unchanged.
        EXPECT_EQ(OutputItemPath(name), PATH_DELIMITER == '\\' ? windowsName : name) << name;
    }
}

// Two names are one where the file system takes them for one.
TEST(Paths, PathIdentity)
{
    // Where the delimiter is a backslash, case is ignored (the UTF-8 é and É included) and slash
    // and backslash are one. A trailing blank makes a different name everywhere.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"Readme.txt", "README.txt", PATH_DELIMITER == '\\'},
        {"docs/a.txt", "DOCS/A.TXT", PATH_DELIMITER == '\\'},
        {"\xC3\xA9t\xC3\xA9.txt", "\xC3\x89T\xC3\x89.TXT", PATH_DELIMITER == '\\'},
        {"docs/a.txt", "docs\\a.txt", PATH_DELIMITER == '\\'},
        {"a.txt", "a.txt", true},
        {"a.txt", "b.txt", false},
        {"a.txt", "a.txt ", false},
    };
    for (const auto& [a, b, same] : cases)
        EXPECT_EQ(PathIdentity(a) == PathIdentity(b), same) << a << " / " << b;
}

#ifdef _WIN32
// The extended-length form goes only to a path the system reads as it stands.
TEST(Paths, ExtendedLengthPath)
{
    // Drive paths get "\\?\" with slashes turned to backslashes, and UNC paths get "\\?\UNC\".
    // Relative, rooted, drive-relative and already prefixed paths stay as given. So does any path
    // with ".", "..", a doubled delimiter, a trailing dot or blank on a component, or a server
    // without a share.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\a\\b.txt", L"\\\\?\\C:\\a\\b.txt"},
        {L"c:/a/b", L"\\\\?\\c:\\a\\b"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"C:\\out\\", L"\\\\?\\C:\\out\\"},
        {L"\\\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a"},
        {L"//server/share/a", L"\\\\?\\UNC\\server\\share\\a"},
        {L"\\\\?\\C:\\a", L"\\\\?\\C:\\a"},
        {L"\\\\?\\UNC\\s\\h", L"\\\\?\\UNC\\s\\h"},
        {L"\\\\.\\CON", L"\\\\.\\CON"},
        {L"a\\b", L"a\\b"},
        {L"\\a", L"\\a"},
        {L"C:a", L"C:a"},
        {L"C:\\a\\..\\b", L"C:\\a\\..\\b"},
        {L"C:\\a\\.\\b", L"C:\\a\\.\\b"},
        {L"C:\\a\\\\b", L"C:\\a\\\\b"},
        {L"C:\\a.\\b", L"C:\\a.\\b"},
        {L"C:\\a \\b", L"C:\\a \\b"},
        {L"\\\\server", L"\\\\server"},
        {L"\\\\server\\", L"\\\\server\\"},
        {L"", L""},
    };
    for (const auto& [path, extended] : cases)
        EXPECT_EQ(ExtendedLengthPath(path), extended) << Narrow(path);
}

// A path handed to a file function is made full as the system makes it first.
TEST(Paths, WidePathIsFullAndExtended)
{
    // The length returned leaves out the terminator. A trailing backslash is added unless the
    // current folder, like a drive root, already ends in one.
    wchar_t current[MAX_PATH + 1];
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, current);
    ASSERT_GT(length, 0u);
    std::wstring folder(current, length);
    if (folder.back() != L'\\')
        folder += L'\\';
    // ".." cancels "a" and "." drops out, so the result is the current folder followed by
    // "b\c.txt".
    EXPECT_EQ(WidePath("a\\..\\b\\.\\c.txt"), L"\\\\?\\" + folder + L"b\\c.txt");
    // The doubled slash collapses to a single backslash.
    EXPECT_EQ(WidePath("C:/x//y"), L"\\\\?\\C:\\x\\y");
    EXPECT_EQ(WidePath(""), L"");
}

// Wine does not hold paths to MAX_PATH as Windows does, but every file
// function of the program must take a path longer than that.
TEST(Paths, PathsLongerThanMaxPath)
{
    TScratchFolder scratch;
    std::string deep = scratch.Path();
    // Grows in steps of 41 characters until the path is at least 400 long, well past MAX_PATH.
    while (deep.size() < 400)
        deep += std::string(40, 'd') + "\\";
    std::vector<std::string> created;
    // Only the part below the scratch folder is passed, so each deep folder is made below it.
    ASSERT_TRUE(ForceDirectoriesBelow(scratch.Path(), deep.substr(scratch.Path().size()), created));
    EXPECT_TRUE(IsRealDirectory(deep));
    WriteTextFile(deep + "a.txt", "alpha");
    EXPECT_TRUE(FileExists(deep + "a.txt"));
    EXPECT_EQ(FileSizeOf(deep + "a.txt"), 5);
    EXPECT_TRUE(RenameNoReplace(deep + "a.txt", deep + "b.txt"));
    EXPECT_TRUE(CopyFileAtomically(deep + "b.txt", deep + "c.txt", false));
    EXPECT_EQ(ReadWholeFile(deep + "c.txt"), "alpha");
    std::vector<std::string> names = ListFolder(deep);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_TRUE(DeleteFile(deep + "c.txt"));
    // Removing the first deep folder removes the whole tree under it.
    RemoveFolderTree(scratch.Path() + std::string(40, 'd'));
    EXPECT_FALSE(AnyEntryExists(scratch.Path() + std::string(40, 'd')));
}

// What Windows reads as another place than a name inside the folder.
TEST(Paths, PathLeavesFolderOnWindows)
{
    // On Windows, device names (even with an extension or in a subfolder), a stream colon, a
    // drive, a root, a server, ".. " and "..." also leave. "com10" and "console.txt" do not.
    const std::pair<const char*, bool> cases[] = {
        {"..\\x", true},          {"a\\..\\..\\b", true}, {"C:\\x", true},     {"C:x", true},
        {"\\\\srv\\s\\x", true}, {"\\x", true},            {"CON", true},        {"a:stream", true},
        {"dir\\nul.txt", true},    {"com1", true},             {"LPT9.log", true},   {"..\\", true},
        {".. \\x", true},          {"a\\...\\b", true},       {"dir\\a.txt", false}, {"console.txt", false},
        {"com10", false},          {"..a\\b", false},          {"a..\\b", false},  {"dir/sub\\a.txt", false},
    };
    for (const auto& [path, leaves] : cases)
        EXPECT_EQ(PathLeavesFolder(path), leaves) << path;
    // Made into names Windows can hold, only the paths that really leave do.
    const std::pair<const char*, bool> mapped[] = {
        {"CON", false},        {"ab:stream", false}, {"dir\\nul.txt", false}, {"C:x", true},
        {"a:stream", true},    {"C:\\x", true},
        {"a\\b<c>?.txt", false}, {"..\\x", true},       {"\\x", true},          {"a\\..\\..\\b", true},
    };
    // After mapping, device names and stream colons become plain names. A colon after a single
    // leading letter survives, so "a:stream" and "C:x" still leave.
    for (const auto& [path, leaves] : mapped)
        EXPECT_EQ(PathLeavesFolder(WindowsRelativePath(path)), leaves) << path;
}
#else
TEST(Paths, CopyFileAtomicallyReplacesWholeAndKeepsTheTime)
{
    TScratchFolder scratch;
    WriteTextFile(scratch / "new.txt", "new content");
    // An old modification time, so that a copy carrying the current time would fail the comparison
    // below.
    ASSERT_EQ(RunProgram({"/usr/bin/touch", "-d", "2002-03-04 05:06:07", HostPath(scratch / "new.txt")}), 0);
    WriteTextFile(scratch / "outside.txt", "outside");
    ASSERT_EQ(symlink((scratch / "outside.txt").c_str(), (scratch / "link.txt").c_str()), 0);

    // The target is a link to "outside.txt". The copy replaces the link, and the file it pointed
    // at is unchanged.
    ASSERT_TRUE(CopyFileAtomically(scratch / "new.txt", scratch / "link.txt"));
    EXPECT_EQ(ReadWholeFile(scratch / "outside.txt"), "outside") << "a link at the target is replaced, not written through";
    EXPECT_EQ(ReadWholeFile(scratch / "link.txt"), "new content");
    struct stat copied, source;
    stat((scratch / "link.txt").c_str(), &copied);
    stat((scratch / "new.txt").c_str(), &source);
    EXPECT_EQ(copied.st_mtim.tv_sec, source.st_mtim.tv_sec);

    // A failed copy leaves the target as it was and no temporary file behind.
    WriteTextFile(scratch / "keep.txt", "keep");
    // A missing source fails. The listing below shows that "keep.txt" is untouched and that no
    // temporary file is left.
    EXPECT_FALSE(CopyFileAtomically(scratch / "missing.txt", scratch / "keep.txt"));
    EXPECT_EQ(ReadWholeFile(scratch / "keep.txt"), "keep");
    EXPECT_EQ(ListFiles(scratch.Path()), (std::vector<std::string>{"keep.txt", "link.txt", "new.txt", "outside.txt"}));
}

TEST(Paths, EntryExistsCountsDanglingLinksButNotFolders)
{
    TScratchFolder scratch;
    ASSERT_EQ(symlink((scratch / "nowhere").c_str(), (scratch / "dangling").c_str()), 0);
    ForceDirectories(scratch / "folder");
    // A link to nothing counts as an entry but not as a file, and a folder counts as neither.
    EXPECT_TRUE(EntryExists(scratch / "dangling"));
    EXPECT_FALSE(FileExists(scratch / "dangling"));
    EXPECT_FALSE(EntryExists(scratch / "folder"));
}
#endif

}  // namespace
