#include "support/PayloadBuilder.h"

#include "extract/WorkFolder.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <stdexcept>

namespace {

// The text as a shell's printf format that makes exactly its bytes.
std::string PrintfEscaped(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        char octal[8];
        std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
        escaped += octal;
    }
    return escaped;
}

// Each file made by one shell script of the host, its name and content
// given byte by byte: no name passes through this system's file functions.
void WriteFilesOnHost(const std::string& folder, const std::map<std::string, std::string>& files)
{
    std::string script = "set -e\ncd \"$1\"\n";
    for (const auto& [path, content] : files) {
        script += "name=$(printf '" + PrintfEscaped(path) + "')\n";
        script += "mkdir -p \"$(dirname \"$name\")\"\n";
        script += "printf '" + PrintfEscaped(content) + "' > \"$name\"\n";
    }
    const std::string scriptFile = ExcludeTrailingPathDelimiter(folder) + ".sh";
    WriteTextFile(scriptFile, script);
    std::string output;
    if (RunProgram({"/bin/sh", HostPath(scriptFile), HostPath(folder)}, &output) != 0)
        throw std::runtime_error("making the files failed: " + output);
    DeleteFile(scriptFile);
}

}  // namespace

std::string BuildProtectedExecutable(const std::string& scratchFolder, const TPayloadSpec& spec)
{
    const std::string source = scratchFolder + "payload-src/";
    DeleteFolderTree(source);
    ForceDirectories(source);
    if (spec.FilesMadeOnHost)
        WriteFilesOnHost(source, spec.Files);
    else
        for (const auto& [path, content] : spec.Files)
            WriteTextFile(source + path, content);
    // The host's chmod, so that the archive made by the host's 7z keeps the mode.
    for (const auto& [path, mode] : spec.Modes)
        RunProgram({"/bin/chmod", mode, HostPath(source + path)});
    for (const std::string& folder : spec.EmptyFolders)
        ForceDirectories(source + folder);
    if (spec.WithMarker)
        WriteTextFile(source + MARKER_NAME, spec.MarkerContent);
    std::vector<std::string> switches = spec.Switches;
    if (!spec.Password.empty())
        switches.push_back("-p" + spec.Password);
    const std::string archive = scratchFolder + "payload.7z";
    DeleteFile(archive);
    Make7zArchive(archive, source, switches);
    const std::string exe = scratchFolder + "protected.exe";
    MakeProtectedExecutable(exe, archive);
    // Names this system cannot hold go the way they came.
    if (spec.FilesMadeOnHost)
        RunProgram({"/bin/rm", "-rf", HostPath(source)});
    DeleteFolderTree(source);
    return exe;
}

TPayloadSpec LongRunSpec()
{
    TPayloadSpec spec;
    for (int i = 0; i < 4; ++i) {
        const auto bytes = RandomBytes(8 * 1024 * 1024, 40 + i);
        spec.Files["big" + std::to_string(i) + ".bin"] = std::string(bytes.begin(), bytes.end());
    }
    spec.Switches = {"-m0=Copy"};
    return spec;
}
