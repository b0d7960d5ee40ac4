/*
 * Windows versions of the same test helpers, also meant to run under Wine. RunProgramWith starts a
 * program with a quoted command line, an optional input file and temporary environment changes,
 * and captures stdout and stderr through one pipe. An argument list that starts with an absolute
 * Unix path and has no extras goes to RunHostProgram instead, which runs it through the host's
 * /bin/sh and reads the results from files. HostPath maps Windows paths to Unix ones through
 * Wine's kernel32 export, where that export exists.
 */
#include "support/TestSupport.h"

#include "extract/WorkFolder.h"
#include "platform/Paths.h"
#include "platform/TempFolder.h"
#include "platform/Win32Text.h"

#include <cstdlib>
#include <windows.h>

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring QuoteArgument(const std::wstring& argument)
{
    // Arguments without blanks, tabs, newlines or quotes pass unquoted. An empty argument is still
    // quoted, so it is not lost.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote or at the end. Before a quote each is doubled and
        // one more escapes the quote, so a\"b gives "a\\\"b". Elsewhere they are copied as they
        // are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

// Under Wine a Linux program started by CreateProcessW runs on its own: the
// handle ends at once with code 1, and its output does not come through the
// pipe. So a shell beside it writes the output and the exit status into
// files, the status last and whole (by a rename), and the status is waited for.
int RunHostProgram(const std::vector<std::string>& argv, std::string* output)
{
    const std::string folder = CreateUniqueFolder(GetSystemTempFolder(), "vh_");
    // The shell receives the folder as $0 and the program with its arguments as "$@"; stdin is
    // /dev/null, and stdout and stderr both go to out.
    std::vector<std::string> wrapped = {
        "/bin/sh", "-c",
        "\"$@\" </dev/null >\"$0/out\" 2>&1; echo $? >\"$0/status.part\"; mv \"$0/status.part\" \"$0/status\"",
        HostPath(ExcludeTrailingPathDelimiter(folder))};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    std::wstring commandLine;
    for (const std::string& argument : wrapped)
        commandLine += (commandLine.empty() ? L"" : L" ") + QuoteArgument(Widen(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    int code = -1;
    if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        // Both handles are closed unused, and the end is learned from the status file alone.
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
        // Polls every 5 ms and counts 5 per sleep, so it gives up after 600000 ms of sleeping,
        // about ten minutes. Without a status file the result stays -1 and any output is dropped.
        for (int waited = 0; waited < 600000 && !FileExists(folder + "status"); waited += 5)
            Sleep(5);
        if (FileExists(folder + "status")) {
            // atoi stops at the newline that echo writes after the number.
            code = std::atoi(ReadWholeFile(folder + "status").c_str());
            if (output)
                *output += ReadWholeFile(folder + "out");
        }
    }
    // The folder is deleted whether or not the program started.
    DeleteFolderTree(folder);
    return code;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string* output)
{
    return RunProgramWith(argv, {}, "", output);
}

int RunProgramWith(const std::vector<std::string>& argv,
                   const std::vector<std::pair<std::string, std::string>>& variables, const std::string& inputFile,
                   std::string* output)
{
    // Only an argument list that starts with "/" and has no variables or input file takes the host
    // route; everything else is started as a Windows process.
    if (!argv.empty() && argv[0].rfind("/", 0) == 0 && variables.empty() && inputFile.empty())
        return RunHostProgram(argv, output);
    std::wstring commandLine;
    for (const std::string& argument : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + QuoteArgument(Widen(argument));

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    // Both pipe handles are created inheritable. The read end then loses that flag, so only the
    // write end reaches the child.
    if (output && !CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return -1;
    if (output)
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    // NUL, opened for reading and writing, serves as stdin when no input file is given, and as
    // stdout and stderr when output is null.
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
    // If the input file fails to open, INVALID_HANDLE_VALUE becomes the child's stdin, and the
    // close below skips it.
    HANDLE input = inputFile.empty() ? nothing
                                     : CreateFileW(Widen(inputFile).c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                                   OPEN_EXISTING, 0, nullptr);
    // The child's environment: this process's, with the given changes.
    std::vector<std::pair<std::wstring, std::wstring>> saved;
    // The changes are made in this process, because the child inherits its environment; an empty
    // value removes the variable. A missing variable, or one of 32768 characters or more, is saved
    // as empty and is therefore removed when restored.
    for (const auto& [name, value] : variables) {
        const std::wstring wideName = Widen(name);
        wchar_t old[32768];
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), old, 32768);
        saved.emplace_back(wideName, length > 0 && length < 32768 ? std::wstring(old, length) : std::wstring());
        SetEnvironmentVariableW(wideName.c_str(), value.empty() ? nullptr : Widen(value).c_str());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output ? writeEnd : nothing;
    startup.hStdError = output ? writeEnd : nothing;
    PROCESS_INFORMATION process{};
    // A console program of its own without a console: no terminal to ask on.
    const DWORD flags = variables.empty() && inputFile.empty() ? 0 : DETACHED_PROCESS;
    // Handle inheritance passes the standard handles. A null environment makes the child copy this
    // process's current environment, changes included.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                                        &startup, &process);
    // The old values are put back right after the start, whether it succeeded or not.
    for (const auto& [name, value] : saved)
        SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
    // This process's copy of the write end must be closed first, or ReadFile would never see the
    // pipe end.
    if (writeEnd)
        CloseHandle(writeEnd);
    if (input != nothing && input != INVALID_HANDLE_VALUE)
        CloseHandle(input);
    CloseHandle(nothing);
    if (!started) {
        if (readEnd)
            CloseHandle(readEnd);
        return -1;
    }
    if (output) {
        char buffer[4096];
        DWORD got = 0;
        // Reading stops when ReadFile fails, which happens once every write end is closed, or when
        // it returns no bytes. Reading before the wait keeps a child that fills the pipe from
        // blocking.
        while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
            output->append(buffer, got);
        CloseHandle(readEnd);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return static_cast<int>(code);
}

std::string HostPath(const std::string& path)
{
    // Wine's own translation, which knows the prefix's drive mappings.
    using TUnixName = char*(__cdecl*)(const wchar_t*);
    // Looked up once and kept in a static. It is null outside Wine, and then the path is returned
    // unchanged.
    static const auto unixName = reinterpret_cast<TUnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return path;
    char* name = unixName(Widen(path).c_str());
    if (!name)
        return path;
    std::string result = name;
    // The buffer Wine returns belongs to the caller and is freed on the process heap.
    HeapFree(GetProcessHeap(), 0, name);
    // The folder's final delimiter stays a final delimiter.
    if (!path.empty() && IsPathDelimiter(path.back()) && (result.empty() || result.back() != '/'))
        result += '/';
    return result;
}

void MakeRemovable(const std::string& folder)
{
    // Read-only files stay in place when a folder is deleted: clear the flag.
    for (const std::string& file : ListFiles(folder)) {
        // Each listed entry, joined to the folder, loses only its read-only bit; its other
        // attributes are kept.
        const std::wstring path = Widen(IncludeTrailingPathDelimiter(folder) + file);
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
}

void SetEnvironment(const std::string& name, const std::string& value)
{
    // Both the C runtime's copy and the one the system reads (GetTempPathW).
    _putenv_s(name.c_str(), value.c_str());
    SetEnvironmentVariableW(Widen(name).c_str(), value.empty() ? nullptr : Widen(value).c_str());
}

bool LibraryIsLoaded(const std::string& path)
{
    // GetModuleHandleW finds only a module that is already loaded; it never loads one or adds a
    // reference.
    return GetModuleHandleW(Widen(path).c_str()) != nullptr;
}

// Windows writes every file under a name from the start.
bool WritingBelow(const std::string& folder, int)
{
    // Any entry at all counts, and the process id is ignored.
    return !ListFiles(folder).empty();
}

std::string SystemMessageOf(uint32_t code)
{
    wchar_t buffer[512];
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 512, nullptr);
    std::string text = Narrow(buffer, length);
    // Trailing whitespace, line ends and periods are cut, so a message ending in ".\r\n" loses all
    // three. A failed lookup gives a length of 0 and so an empty text.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) <= ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}
