// The output folder proposed before the user chooses one: never a system
// folder, even where the user (an administrator) may write there.

#include "flow/OutputProposal.h"

#include "platform/Environment.h"
#include "platform/Paths.h"
#include "platform/ProposalFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr bool WINDOWS = PATH_DELIMITER == '\\';

TEST(OutputProposal, SystemFoldersNameByName)
{
    struct TRow {
        const char* Folder;
        std::vector<std::string> Roots;
        bool Posix;    // below any of the roots, on Linux
        bool Windows;  // and on Windows
    };
    const TRow rows[] = {
        {"/usr/bin/", {"/usr", "/opt"}, true, true},
        {"/usr", {"/usr"}, true, true},
        {"/usr/", {"/usr/"}, true, true},
        {"/usrdata/", {"/usr"}, false, false},
        {"/us", {"/usr"}, false, false},
        {"/media/ann/", {"/usr", "/opt", "/etc"}, false, false},
        {"/media/ann/", {}, false, false},
        {"/media/ann/", {""}, false, false},
        {"/x/", {"/"}, true, true},
        {"/USR/bin", {"/usr"}, false, true},
        {"C:\\Program Files\\Tool\\", {"c:/program files"}, false, true},
        {"C:\\Program Files (x86)\\Tool\\", {"C:\\Program Files"}, false, false},
        {"C:\\Windows\\System32\\", {"C:\\Program Files", "C:\\Windows"}, false, true},
        {"D:\\Tools\\", {"C:\\Program Files", "C:\\Windows"}, false, false},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(IsBelowAny(row.Folder, row.Roots), WINDOWS ? row.Windows : row.Posix) << row.Folder;
}

TEST(OutputProposal, DefaultOutputFolder)
{
    TScratchFolder scratch;
    const std::string program = scratch / "program/";
    const std::string downloads = scratch / "downloads/";
    ForceDirectories(program);
    ForceDirectories(downloads);
    const std::string missing = scratch / "missing/";  // nobody may write in it
    const std::string home = UserFilesFolder();
    ASSERT_FALSE(home.empty());
    const std::string exe = downloads + "protected.exe";
    const std::string exeInMissing = missing + "protected.exe";
    const std::vector<std::string> none;
    const std::vector<std::string> programIsSystem = {ExcludeTrailingPathDelimiter(program)};
    struct TRow {
        std::string Program;
        std::string ExeFile;
        std::vector<std::string> SystemFolders;
        std::string Expected;
    };
    const TRow rows[] = {
        {program, "", none, program},
        {program, exe, none, program},
        {scratch / "program", exe, none, program},  // the final delimiter is added
        {missing, "", none, home},
        {missing, exe, none, downloads},
        {missing, exeInMissing, none, home},
        // Writable, but the system's: run as an administrator from where it
        // was installed, the program must not propose its own folder.
        {program, "", programIsSystem, home},
        {program, exe, programIsSystem, downloads},
        {program, exe, {ExcludeTrailingPathDelimiter(scratch.Path())}, downloads},
        {program, exe, {scratch / "prog"}, program},  // a name that only starts alike
    };
    for (const TRow& row : rows)
        EXPECT_EQ(DefaultOutputFolder(row.Program, row.ExeFile, row.SystemFolders), row.Expected)
            << row.Program << " " << row.ExeFile;
}

TEST(OutputProposal, ThisSystemsFoldersAreSystemFolders)
{
    const std::vector<std::string> folders = SystemFolders();
    ASSERT_FALSE(folders.empty());
    if constexpr (WINDOWS) {
        std::string systemRoot;
        ASSERT_TRUE(GetEnvironmentText("SystemRoot", systemRoot));
        EXPECT_TRUE(IsBelowAny(systemRoot + "\\System32\\", folders));
    } else {
        for (const char* folder : {"/usr/bin/", "/bin/", "/sbin/", "/lib/", "/opt/tool/", "/etc/"})
            EXPECT_TRUE(IsBelowAny(folder, folders)) << folder;
    }
    EXPECT_FALSE(IsBelowAny(UserFilesFolder(), folders));
    // The program's own folder stands in for an installed one: the two-argument
    // form weighs this system's folders.
    EXPECT_EQ(DefaultOutputFolder(folders.front(), ""), UserFilesFolder());
}

// The file-open dialog starts beside the file already named, never in the
// process's current folder: a name without a folder, or with one that is
// not there, leaves the start to the front end.
TEST(OutputProposal, ExeChooserStartsBesideTheNamedFile)
{
    TScratchFolder scratch;
    const std::string downloads = scratch / "downloads/";
    ForceDirectories(downloads);
    WriteTextFile(downloads + "protected.exe", "stub");
    const std::pair<std::string, std::string> rows[] = {
        {downloads + "protected.exe", downloads},
        {downloads + "not yet there.exe", downloads},
        {scratch / "gone/protected.exe", ""},
        {"protected.exe", ""},
        {NativePath("downloads/protected.exe"), ""},
        {"", ""},
    };
    for (const auto& [field, start] : rows)
        EXPECT_EQ(ExeChooserStart(field), start) << field;
}

}  // namespace
