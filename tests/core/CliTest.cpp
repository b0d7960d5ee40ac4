#include "core/CliFixture.h"
#include "extract/WorkFolder.h"
#include "lang/VersionText.h"
#include "platform/Utf16.h"

#include <algorithm>
#include <sstream>
#include <thread>
#ifdef _WIN32
#include "platform/Win32Text.h"
#include <windows.h>
#endif
#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// A file as long as a protected executable, but with no archive in it.
constexpr size_t PAYLOAD_SIZE_FOR_PLAIN = 800000;

class CommandLine : public CommandLineFixture {
protected:
    // Runs the program with `environment` ("NAME=value ...", shell words),
    // standard input from `input` and no terminal (in a session of its own);
    // returns the exit code, the output in Output.
    int Cli(const std::string& environment, const std::vector<std::string>& args, const std::string& input = "")
    {
        WriteTextFile(Scratch / "stdin.txt", input);
#ifdef _WIN32
        // A console program started without a console has no terminal either.
        std::vector<std::pair<std::string, std::string>> variables = {{"TMP", Temp}, {"VARNHOLD_PASSWORD", ""}};
        for (const auto& assignment : ShellAssignments(environment))
            variables.push_back(assignment);
        std::vector<std::string> argv = {VARNHOLD_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        Output.clear();
        return RunProgramWith(argv, variables, Scratch / "stdin.txt", &Output);
#else
        std::vector<std::string> argv = {"sh", "-c",
                                         "export LC_ALL=C TMPDIR=\"" + Temp + "\"; unset VARNHOLD_PASSWORD; " +
                                             environment + " exec setsid \"$0\" \"$@\" < \"" + (Scratch / "stdin.txt") + "\"",
                                         VARNHOLD_CLI};
        argv.insert(argv.end(), args.begin(), args.end());
        Output.clear();
        return RunProgram(argv, &Output);
#endif
    }

    // "A=x B='y z'": the variables a shell would set.
    static std::vector<std::pair<std::string, std::string>> ShellAssignments(const std::string& words)
    {
        std::vector<std::pair<std::string, std::string>> result;
        size_t i = 0;
        while (i < words.size()) {
            while (i < words.size() && words[i] == ' ')
                ++i;
            const size_t equals = words.find('=', i);
            if (i >= words.size() || equals == std::string::npos)
                break;
            std::string name = words.substr(i, equals - i), value;
            bool quoted = false;
            for (i = equals + 1; i < words.size() && (quoted || words[i] != ' '); ++i) {
                if (words[i] == '\'')
                    quoted = !quoted;
                else
                    value.push_back(words[i]);
            }
            result.emplace_back(name, value);
        }
        return result;
    }

    std::string Output;
};

struct TExitCase {
    const char* Name;
    const char* Environment;
    std::vector<std::string> Args;  // "EXE" and "OUT" stand for the payload and the output folder
    int ExitCode;
    const char* Message;            // part of what is printed
};
std::ostream& operator<<(std::ostream& out, const TExitCase& c) { return out << c.Name; }

class CommandLineExits : public CommandLine, public ::testing::WithParamInterface<TExitCase> {};

TEST_P(CommandLineExits, CodeAndMessage)
{
    const TExitCase& c = GetParam();
#ifdef _WIN32
    if (std::string(c.Environment).find("LC_ALL") != std::string::npos)
        GTEST_SKIP() << "Windows takes the language from the system, not from the environment";
#endif
    WriteBytes(Scratch / "plain.exe", RandomBytes(PAYLOAD_SIZE_FOR_PLAIN, 5));
    WriteTextFile(Scratch / "blocker", "a file where the output folder should be");
    std::vector<std::string> args;
    for (const std::string& arg : c.Args)
        args.push_back(arg == "EXE" ? Exe : arg == "OUT" ? Out : arg == "PLAIN" ? Scratch / "plain.exe"
                                                         : arg == "BLOCKED" ? Scratch / "blocker/out" : arg);
    EXPECT_EQ(Cli(c.Environment, args), c.ExitCode) << Output;
    EXPECT_NE(Output.find(c.Message), std::string::npos) << Output;
    EXPECT_TRUE(WorkFoldersLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLineExits, ::testing::Values(
    TExitCase{"Done", "VARNHOLD_PASSWORD='pass word '", {"EXE", "OUT"}, 0, ""},
    TExitCase{"WrongPassword", "VARNHOLD_PASSWORD='pass word'", {"EXE", "OUT"}, 2, "Passwords do not match"},
    TExitCase{"WrongPasswordInTheUsersLanguage", "LC_ALL=de_DE.UTF-8 VARNHOLD_PASSWORD='pass word'", {"EXE", "OUT"}, 2,
              "Die Passw\u00f6rter stimmen nicht \u00fcberein."},
    TExitCase{"NotProtected", "VARNHOLD_PASSWORD=x", {"PLAIN", "OUT"}, 1, "is not a protected executable: it holds no files that this program can read"},
    TExitCase{"NotProtectedInTheUsersLanguage", "LC_ALL=de_DE.UTF-8 VARNHOLD_PASSWORD=x", {"PLAIN", "OUT"}, 1,
              "ist keine gesch\u00fctzte ausf\u00fchrbare Datei: Sie enth\u00e4lt keine Dateien"},
    TExitCase{"MissingExecutable", "VARNHOLD_PASSWORD=x", {"/nonexistent/app.exe", "OUT"}, 1, "The file \"/nonexistent/app.exe\" could not be opened or read."},
    TExitCase{"BlankOutputFolder", "VARNHOLD_PASSWORD='pass word '", {"EXE", " "}, 64, "Specify a location"},
    TExitCase{"FolderCannotBeCreated", "VARNHOLD_PASSWORD='pass word '", {"EXE", "BLOCKED"}, 3, "Cannot create folder"},
    TExitCase{"NoArguments", "", {}, 64, "Usage:"},
    TExitCase{"UnknownOption", "", {"--fast", "EXE", "OUT"}, 64, "unknown option --fast"},
    TExitCase{"PasswordOnTheCommandLine", "", {"--password=x", "EXE", "OUT"}, 64, "never taken from the command line"},
    TExitCase{"EmptyPasswordFileName", "", {"--password-file=", "EXE", "OUT"}, 64, "--password-file needs a file name"},
    TExitCase{"ValueForAFlag", "", {"--quiet=yes", "EXE", "OUT"}, 64, "--quiet takes no value"},
    TExitCase{"BadOverwriteMode", "", {"--overwrite", "always", "EXE", "OUT"}, 64, "--overwrite takes"},
    TExitCase{"NoPasswordAnywhere", "", {"EXE", "OUT"}, 64, "No password was given: use --password-file"},
    TExitCase{"NoPasswordInTheUsersLanguage", "LC_ALL=ja_JP.UTF-8", {"EXE", "OUT"}, 64,
              "\u30d1\u30b9\u30ef\u30fc\u30c9\u304c\u6307\u5b9a\u3055\u308c\u3066\u3044\u307e\u305b\u3093"},
    TExitCase{"UnreadablePasswordFile", "", {"--password-file", "/nonexistent/pw.txt", "EXE", "OUT"}, 64,
              "The password file \"/nonexistent/pw.txt\" cannot be read."},
    TExitCase{"UnreadablePasswordFileInTheUsersLanguage", "LC_ALL=de_DE.UTF-8",
              {"--password-file", "/nonexistent/pw.txt", "EXE", "OUT"}, 64,
              "Die Passwortdatei \u201e/nonexistent/pw.txt\u201c kann nicht gelesen werden."},
    TExitCase{"Help", "", {"--help"}, 0, "Exit codes"},
    TExitCase{"Version", "", {"--version"}, 0, "varnhold-extract-cli "}),
    [](const auto& info) { return std::string(info.param.Name); });

// The whole text, licences and the library's version included, and nothing
// on top: scripts read the first line.
TEST_F(CommandLine, VersionPrintsTheSharedText)
{
    EXPECT_EQ(Cli("", {"--version"}), 0);
    Output.erase(std::remove(Output.begin(), Output.end(), '\r'), Output.end());
    EXPECT_EQ(Output, VersionText("varnhold-extract-cli"));
}

TEST_F(CommandLine, PasswordSources)
{
    WriteTextFile(Scratch / "pw.txt", "pass word \r\nsecond line is not read\n");
    EXPECT_EQ(Cli("", {"--password-file", Scratch / "pw.txt", Exe, Scratch / "one"}), 0) << Output;
    EXPECT_EQ(Cli("", {"--password-file", "-", Exe, Scratch / "two"}, "pass word \n"), 0) << Output;
    EXPECT_EQ(Cli("VARNHOLD_PASSWORD='pass word '", {Exe, Scratch / "three"}), 0) << Output;
    EXPECT_EQ(Cli("", {"--password-file=" + Scratch / "pw.txt", Exe, Scratch / "five"}), 0) << Output;
    // The file wins over the environment.
    EXPECT_EQ(Cli("VARNHOLD_PASSWORD=wrong", {"--password-file", Scratch / "pw.txt", Exe, Scratch / "four"}), 0) << Output;
    EXPECT_EQ(Cli("", {"--password-file", Scratch / "missing.txt", Exe, Scratch / "six"}), 64) << Output;
    EXPECT_EQ(Cli("", {"--password-file", "-", Exe, Scratch / "seven"}, "   \n"), 64) << Output;
    // A byte-order mark that an editor put first is no part of the password.
    WriteTextFile(Scratch / "bom.txt", "\xEF\xBB\xBFpass word \n");
    EXPECT_EQ(Cli("", {"--password-file", Scratch / "bom.txt", Exe, Scratch / "eight"}), 0) << Output;
    for (const char* folder : {"one", "two", "three", "four", "five", "eight"})
        EXPECT_EQ(ReadWholeFile(Scratch / (std::string(folder) + "/docs/b.txt")), "bravo") << folder;
}

TEST_F(CommandLine, PasswordsOutsideAsciiArriveWhole)
{
    // From the environment, and from a file whose own name is outside ASCII too.
    const std::string password = "P\u00e4sswort \u65e5\u672c";
    TPayloadSpec spec;
    spec.Files = {{"c.txt", "charlie"}};
    spec.Password = password;
    const std::string exe = BuildProtectedExecutable(Scratch / "build-unicode/", spec);
    const std::string passwordFile = Scratch / "p\u00e4sswort.txt";
    WriteTextFile(passwordFile, password + "\n");
    EXPECT_EQ(Cli("VARNHOLD_PASSWORD='" + password + "'", {exe, Scratch / "env"}), 0) << Output;
    EXPECT_EQ(Cli("", {"--password-file", passwordFile, exe, Scratch / "file"}), 0) << Output;
    for (const char* folder : {"env", "file"})
        EXPECT_EQ(ReadWholeFile(Scratch / (std::string(folder) + "/c.txt")), "charlie") << folder;
}

// Password files as editors and shells on either system write them: UTF-16
// in either byte order by its mark (Notepad's "Unicode"), UTF-8 with a mark,
// and on Windows the ANSI code page (Notepad's "ANSI") and what a pipe from
// a program without a console carries.
TEST_F(CommandLine, PasswordFilesInEachEncoding)
{
    const std::string password = "P\u00e4ssw\u00f6rt \u00df";
    TPayloadSpec spec;
    spec.Files = {{"c.txt", "charlie"}};
    spec.Password = password;
    const std::string exe = BuildProtectedExecutable(Scratch / "build-encodings/", spec);
    const auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t unit : Utf8ToUtf16(text)) {
            const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    struct TEncodingCase {
        std::string Name;
        std::string Bytes;
        bool OnStandardInput;
    };
    std::vector<TEncodingCase> cases = {
        {"Utf16LittleEndian", utf16(password + "\r\nsecond line\r\n", false), false},
        {"Utf16BigEndian", utf16(password + "\nsecond line\n", true), false},
        {"Utf16WithoutLineEnd", utf16(password, false), false},
        {"Utf16OnStandardInput", utf16(password + "\r\n", false), true},
        {"Utf8WithMark", "\xEF\xBB\xBF" + password + "\r\n", false},
    };
#ifdef _WIN32
    // The same password in the ANSI code page, as Notepad saves it.
    const std::wstring wide = Widen(password);
    char ansi[64] = {};
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), ansi, sizeof ansi,
                                           nullptr, &lost);
    ASSERT_TRUE(length > 0 && !lost) << "the ANSI code page " << GetACP() << " cannot hold the password";
    cases.push_back({"AnsiFile", std::string(ansi, static_cast<size_t>(length)) + "\r\n", false});
    cases.push_back({"AnsiOnStandardInput", std::string(ansi, static_cast<size_t>(length)) + "\r\n", true});
#endif
    for (const TEncodingCase& c : cases) {
        const std::string file = Scratch / (c.Name + ".txt");
        const std::string out = Scratch / ("out-" + c.Name + "/");
        WriteTextFile(file, c.Bytes);
        const int code = c.OnStandardInput ? Cli("", {"--password-file", "-", exe, out}, c.Bytes)
                                           : Cli("", {"--password-file", file, exe, out});
        EXPECT_EQ(code, 0) << c.Name << Output;
        EXPECT_EQ(ReadWholeFile(out + "c.txt"), "charlie") << c.Name;
    }
}

#ifdef _WIN32
// The console is the user's and outlives the program: whatever way the
// program ends, the console has the code page and the mode it had before.
// Wine gives a console only to a program started on a terminal, so the
// probe that shares it with the program runs on a pseudo-terminal.
TEST_F(CommandLine, TheConsoleIsLeftAsItWasFound)
{
    WriteTextFile(Scratch / "pw.txt", std::string(PASSWORD) + "\n");
    WriteTextFile(Scratch / "wrong.txt", "wrong\n");
    WriteBytes(Scratch / "plain.exe", RandomBytes(PAYLOAD_SIZE_FOR_PLAIN, 6));
    struct TEndCase {
        const char* Name;
        std::vector<std::string> Args;
        int ExitCode;
    };
    const TEndCase cases[] = {
        {"Done", {"--password-file", Scratch / "pw.txt", Exe, Scratch / "done"}, 0},
        {"Failed", {"--password-file", Scratch / "pw.txt", Scratch / "plain.exe", Scratch / "failed"}, 1},
        {"WrongPassword", {"--password-file", Scratch / "wrong.txt", Exe, Scratch / "wrong"}, 2},
        {"Usage", {"--fast"}, 64},
        {"Help", {"--help"}, 0},
    };
    for (const TEndCase& c : cases) {
        const std::string report = Scratch / (std::string("report-") + c.Name + ".txt");
        std::string command = "wine '" + HostPath(CONSOLE_PROBE) + "' '" + report + "' '" + VARNHOLD_CLI + "'";
        for (const std::string& arg : c.Args)
            command += " '" + arg + "'";
        std::string output;
        ASSERT_EQ(RunProgram({"/usr/bin/script", "-qec", command, "/dev/null"}, &output), 0) << c.Name << output;
        std::istringstream lines(ReadWholeFile(report));
        std::string before, after;
        int code = -1;
        std::getline(lines, before);
        std::getline(lines, after);
        lines >> code;
        EXPECT_EQ(code, c.ExitCode) << c.Name << output;
        EXPECT_EQ(before.rfind("850 ", 0), 0u) << c.Name << ": " << before;
        EXPECT_EQ(after, before) << c.Name;
    }
}
#endif

TEST_F(CommandLine, OverwriteModes)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"replace", {"a.txt=alpha", "docs/b.txt=bravo"}},
        {"skip", {"a.txt=mine", "docs/b.txt=bravo"}},
        {"rename", {"a(1).txt=alpha", "a.txt=mine", "docs/b.txt=bravo"}},
    };
    for (const auto& [mode, expected] : cases) {
        const std::string out = Scratch / (std::string("out-") + mode + "/");
        WriteTextFile(out + "a.txt", "mine");
        EXPECT_EQ(Cli("VARNHOLD_PASSWORD='pass word '", {std::string("--overwrite=") + mode, Exe, out}), 0) << Output;
        EXPECT_EQ(FilesWithContent(out), expected) << mode;
    }
}

#ifndef _WIN32
// A desktop session may start programs allowed only a few open files. A
// run of many more files than that delivers every one, into a new folder,
// over the same files, and beside them.
TEST_F(CommandLine, ManyMoreFilesThanOpenFilesAllowed)
{
    TPayloadSpec spec;
    for (int i = 0; i < 1500; ++i)
        spec.Files["d" + std::to_string(i % 3) + "/f" + std::to_string(i) + ".txt"] = std::to_string(i);
    spec.Password = PASSWORD;
    const std::string exe = BuildProtectedExecutable(Scratch / "many/", spec);
    for (const char* mode : {"--overwrite=replace", "--overwrite=replace", "--overwrite=rename"}) {
        EXPECT_EQ(Cli("ulimit -n 200; VARNHOLD_PASSWORD='pass word '", {mode, exe, Out}), 0) << mode << ": " << Output;
    }
    EXPECT_EQ(ListFiles(Out).size(), 3000u);
    EXPECT_EQ(ReadWholeFile(Out + "d0/f0.txt"), "0");
    EXPECT_EQ(ReadWholeFile(Out + "d2/f1499.txt"), "1499");
    EXPECT_EQ(ReadWholeFile(Out + "d2/f1499(1).txt"), "1499");
}
#endif

// Names that differ only in letter case are one name on Windows: a conflict
// that the mode decides, or that is refused up front when there is no
// terminal to ask, never a cancel nobody asked for. On Linux both arrive.
TEST_F(CommandLine, CaseTwinsAreAConflictLikeAnyOther)
{
#ifdef _WIN32
    constexpr bool caseBlind = true;
#else
    constexpr bool caseBlind = false;
#endif
    TPayloadSpec spec;
    spec.Files = {{"README.txt", "upper"}, {"Readme.txt", "mixed"}};
    spec.Password = PASSWORD;
    spec.FilesMadeOnHost = true;
    const std::string exe = BuildProtectedExecutable(Scratch / "twins/", spec);
    struct TCase {
        const char* Mode;  // "" asks
        int ExitCode;
        std::vector<std::string> Files;
    };
    const TCase cases[] = {
        {"replace", 0, {"README.txt=mixed"}},
        {"skip", 0, {"README.txt=upper"}},
        {"rename", 0, {"README.txt=upper", "Readme(1).txt=mixed"}},
        {"", 1, {}},
    };
    for (const TCase& c : cases) {
        const std::string out = Scratch / (std::string("twins-") + (*c.Mode ? c.Mode : "ask") + "/");
        std::vector<std::string> args = {exe, out};
        if (*c.Mode)
            args.insert(args.begin(), std::string("--overwrite=") + c.Mode);
        const int exitCode = Cli("VARNHOLD_PASSWORD='pass word '", args);
        EXPECT_EQ(Output.find("cancelled"), std::string::npos) << Output;
        if (caseBlind) {
            EXPECT_EQ(exitCode, c.ExitCode) << c.Mode << ": " << Output;
            EXPECT_EQ(PathsInUpperCase(FilesWithContent(out)), PathsInUpperCase(c.Files)) << c.Mode;
        } else {
            EXPECT_EQ(exitCode, 0) << c.Mode << ": " << Output;
            EXPECT_EQ(FilesWithContent(out), (std::vector<std::string>{"README.txt=upper", "Readme.txt=mixed"})) << c.Mode;
        }
        EXPECT_TRUE(WorkFoldersLeft().empty());
    }
}

TEST_F(CommandLine, AskWithoutATerminalIsRefusedBeforeAnythingIsWritten)
{
    WriteTextFile(Out + "a.txt", "mine");
    EXPECT_EQ(Cli("VARNHOLD_PASSWORD='pass word '", {Exe, Out}), 1);
    EXPECT_NE(Output.find("there is no terminal to ask what to do with them: choose --overwrite"), std::string::npos)
        << Output;
    EXPECT_EQ(ListFiles(Out), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(ReadWholeFile(Out + "a.txt"), "mine");
    EXPECT_TRUE(WorkFoldersLeft().empty());
}

#ifndef _WIN32
// Names Windows cannot hold: these rows are Linux's.
TEST_F(CommandLine, NamesWithControlCharactersAreShownWrittenOut)
{
    const std::string evil = "evil\x1b[2J\x1b[H\x1b[32mall files extracted\x1b[0m\r.txt";
    const std::string shown = "evil\\x1b[2J\\x1b[H\\x1b[32mall files extracted\\x1b[0m\\r.txt";
    const std::string broken = "two\nlines.txt";
    TPayloadSpec spec;
    spec.Files = {{evil, "evil"}, {broken, "broken"}, {"c.txt", "charlie"}};
    spec.Password = PASSWORD;
    const std::string exe = BuildProtectedExecutable(Scratch / "build-evil/", spec);
    struct TCase {
        const char* Name;
        const char* Blocked;  // a folder in the way of this file, or none
        int ExitCode;
        std::vector<std::string> Shown;  // in what the program says
    };
    const TCase cases[] = {
        {"Delivered", nullptr, 0, {}},
        {"NotPlaced", "evil", 1, {shown}},
        {"NotPlacedBroken", "broken", 1, {"two\\nlines.txt"}},
    };
    for (const TCase& c : cases) {
        const std::string out = Scratch / (std::string("out-") + c.Name + "/");
        const std::string blocked = c.Blocked ? (std::string(c.Blocked) == "evil" ? evil : broken) : std::string();
        if (!blocked.empty())
            ForceDirectories(out + blocked + "/mine");
        EXPECT_EQ(Cli("VARNHOLD_PASSWORD='pass word '", {"--overwrite=replace", exe, out}), c.ExitCode)
            << c.Name << Output;
        EXPECT_EQ(Output.find('\x1b'), std::string::npos) << c.Name << Output;
        EXPECT_EQ(Output.find('\r'), std::string::npos) << c.Name << Output;
        for (const std::string& text : c.Shown)
            EXPECT_NE(Output.find(text), std::string::npos) << c.Name << Output;
        // The files keep their real names.
        for (const auto& [name, content] : spec.Files) {
            if (name != blocked) {
                EXPECT_EQ(ReadWholeFile(out + name), content) << c.Name;
            }
        }
        EXPECT_TRUE(WorkFoldersLeft().empty()) << c.Name;
    }
}

TEST_F(CommandLine, AClosedStandardErrorLeavesNoWorkFolder)
{
    // The reader of the pipe is gone long before the wrong password is found
    // and said.
    const int code = RunProgram({"sh", "-c",
                                 "export TMPDIR=\"" + Temp + "\" VARNHOLD_PASSWORD=wrong; "
                                 "\"$0\" \"$@\" 2>&1 | :; exit 0",
                                 VARNHOLD_CLI, Exe, Out});
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(WorkFoldersLeft().empty());
}

// When the signal comes: as soon as the run has made its work folder (the
// payload copy), or once the first file has appeared in the output folder
// (the extraction straight into it).
enum TSignalMoment { smDuringTheCopy, smDuringTheExtraction };

class CommandLineTerminated : public CommandLine, public ::testing::WithParamInterface<TSignalMoment> {};

// Three files of 32 MiB each, stored: a run long enough to be stopped in.
constexpr size_t BIG_FILE_SIZE = 32 * 1024 * 1024;

std::string BuildBigExecutable(const std::string& folder, uint32_t seed)
{
    TPayloadSpec spec;
    for (uint32_t i = 0; i < 3; ++i) {
        const auto bytes = RandomBytes(BIG_FILE_SIZE, seed + i);
        spec.Files["big" + std::to_string(i) + ".bin"] = std::string(bytes.begin(), bytes.end());
    }
    spec.Switches = {"-m0=Copy"};
    return BuildProtectedExecutable(folder, spec);
}

// Starts the program on `exe` into `out` and returns once `underWay` holds
// for it (or after 20 s); the child's process id.
template <class TCondition>
pid_t StartAndWaitUntil(const std::string& exe, const std::string& out, const std::string& temp, TCondition underWay)
{
    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls.
    const std::string tmpdir = "TMPDIR=" + temp;
    const char* const environment[] = {tmpdir.c_str(), "VARNHOLD_PASSWORD=Secret pw", "LC_ALL=C", nullptr};
    const pid_t child = fork();
    if (child == 0) {
        execle(VARNHOLD_CLI, VARNHOLD_CLI, "--quiet", exe.c_str(), out.c_str(), static_cast<char*>(nullptr),
               environment);
        _exit(127);
    }
    for (int i = 0; child > 0 && i < 20000 && !underWay(child); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return child;
}

TEST_P(CommandLineTerminated, LeavesNoWorkFolderAndNoHalfWrittenFile)
{
    constexpr size_t FILE_SIZE = BIG_FILE_SIZE;
    const std::string big = BuildBigExecutable(Scratch / "big/", 70);
    const pid_t child = StartAndWaitUntil(big, Out, Temp, [&](pid_t running) {
        return GetParam() == smDuringTheCopy ? !WorkFoldersLeft().empty() : WritingBelow(Out, running);
    });
    ASSERT_GT(child, 0);
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 4);
    EXPECT_TRUE(WorkFoldersLeft().empty());
    for (const std::string& path : ListFiles(Out))
        EXPECT_EQ(ReadWholeFile(Out + path).size(), FILE_SIZE) << path << " is half written";
}

INSTANTIATE_TEST_SUITE_P(Moments, CommandLineTerminated, ::testing::Values(smDuringTheCopy, smDuringTheExtraction),
                         [](const auto& info) {
                             return std::string(info.param == smDuringTheCopy ? "DuringTheCopy" : "DuringTheExtraction");
                         });

// A run killed outright cleans nothing up: its payload copy, its work folder
// and its part files stay. The next run removes them, as their locks died
// with the process, and leaves alone everything else.
class CommandLineKilled : public CommandLine, public ::testing::WithParamInterface<TSignalMoment> {};

TEST_P(CommandLineKilled, TheNextRunRemovesWhatWasLeft)
{
    const std::string big = BuildBigExecutable(Scratch / "big/", 80);
    WriteTextFile(Out + "mine.txt", "the user's");
    const auto partFiles = [&] {
        std::vector<std::string> found;
        for (const std::string& path : ListFiles(Out)) {
            if (IsPartFileName(ExtractFileName(path)))
                found.push_back(path);
        }
        return found;
    };
    const pid_t child = StartAndWaitUntil(big, Out, Temp, [&](pid_t running) {
        return GetParam() == smDuringTheCopy ? !WorkFoldersLeft().empty() : WritingBelow(Out, running);
    });
    ASSERT_GT(child, 0);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(WorkFoldersLeft().empty()) << "a killed run leaves its work folder";
    // Files still without a name went with the process; part files, where
    // the file system has no unnamed files, stay for the next run.
    for (const std::string& path : ListFiles(Out)) {
        if (!IsPartFileName(ExtractFileName(path))) {
            EXPECT_EQ(path, "mine.txt") << "half written under its name";
        }
    }

    // The next run, of another executable into the same folder.
    EXPECT_EQ(Cli("VARNHOLD_PASSWORD='pass word '", {"--overwrite=skip", Exe, Out}), 0) << Output;
    for (const std::string& left : WorkFoldersLeft())
        ADD_FAILURE() << "left in the temporary folder: " << left;
    EXPECT_TRUE(partFiles().empty());
    EXPECT_EQ(ReadWholeFile(Out + "mine.txt"), "the user's");
    EXPECT_EQ(ReadWholeFile(Out + "a.txt"), "alpha");
    for (const std::string& path : ListFiles(Out)) {
        if (path.rfind("big", 0) == 0) {
            EXPECT_EQ(ReadWholeFile(Out + path).size(), BIG_FILE_SIZE) << path << " is half written";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, CommandLineKilled, ::testing::Values(smDuringTheCopy, smDuringTheExtraction),
                         [](const auto& info) {
                             return std::string(info.param == smDuringTheCopy ? "DuringTheCopy" : "DuringTheExtraction");
                         });
#endif

}  // namespace
