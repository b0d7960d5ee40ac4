/*
 * Helpers that give each test a scratch folder under the system temporary folder, move bytes in
 * and out of files unchanged, make seeded pseudo-random data, build 7z archives by running the 7z
 * command through a shell, and assemble a protected executable as a stub of PAYLOAD_OFFSET bytes
 * followed by a payload file. ListFiles gathers sorted relative paths joined by "/".
 * FilesWithContent reads each one back through its native path as "path=content", and
 * PathsInUpperCase folds such lines so they can be compared regardless of letter case.
 */
#include "support/TestSupport.h"

#include "extract/Payload.h"
#include "extract/WorkFolder.h"
#include "platform/Error.h"
#include "platform/FolderTree.h"
#include "platform/Paths.h"
#include "platform/TempFolder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

TScratchFolder::TScratchFolder() : FPath(CreateUniqueFolder(GetSystemTempFolder(), "vt_")) {}

TScratchFolder::~TScratchFolder()
{
    // Runs before the delete, so entries a test left read-only do not stop DeleteFolderTree.
    MakeRemovable(FPath);
    DeleteFolderTree(FPath);
}

void WriteTextFile(const std::string& path, const std::string& content)
{
    ForceDirectories(ExtractFilePath(path));
    // Binary with trunc, so content lands with no line-end translation and replaces any older
    // file; u8path reads the name as UTF-8.
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    out << content;
    // Checked after writing, so a failed open and a failed write both throw.
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream buffer;
    // An empty file gives "": the failure flag the buffer gets from copying nothing is never
    // checked.
    buffer << in.rdbuf();
    return buffer.str();
}

std::vector<char> RandomBytes(size_t count, uint32_t seed)
{
    // The same seed gives the same bytes on every run; each draw keeps only its low eight bits.
    std::mt19937 generator(seed);
    std::vector<char> bytes(count);
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

void Make7zArchive(const std::string& archive, const std::string& sourceFolder,
                   const std::vector<std::string>& switches)
{
    // Run from inside the folder so item paths are relative to it.
    // The Linux 7z serves a Windows build's tests as well: Wine starts it by
    // its Unix path, and it is given Unix paths.
    std::vector<std::string> argv = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", HostPath(sourceFolder),
                                     VARNHOLD_7Z_COMMAND, "a", "-t7z", "-y", "-bd"};
    // The shell gets sourceFolder as $0, changes into it and execs everything after it, so 7z sees
    // its fixed options, these switches, the archive and ".".
    argv.insert(argv.end(), switches.begin(), switches.end());
    argv.push_back(HostPath(archive));
    argv.push_back(".");
    std::string output;
    // Any non-zero status throws with the captured text, including -1 when 7z did not run.
    if (RunProgram(argv, &output) != 0)
        throw std::runtime_error("7z failed: " + output);
}

std::string SystemWords(const std::string& linuxText, uint32_t windowsCode)
{
#ifdef _WIN32
    const std::string text = SystemMessageOf(windowsCode);
    return text.empty() ? linuxText : text;
#else
    (void)windowsCode;
    return linuxText;
#endif
}

std::string NativePath(std::string path)
{
    for (char& c : path) {
        if (c == '/')
            c = PATH_DELIMITER;
    }
    return path;
}

void MakeProtectedExecutable(const std::string& exePath, const std::string& payloadPath)
{
    std::string content(static_cast<size_t>(PAYLOAD_OFFSET), '\0');
    // A recognisable stub: a fake header, then a pattern the payload never starts with.
    content.replace(0, 2, "MZ");
    // Bytes after "MZ" follow i * 7 % 251: byte 2 is 14, and byte 40 is 280 % 251 = 29.
    for (size_t i = 2; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 % 251);
    content += ReadWholeFile(payloadPath);
    WriteTextFile(exePath, content);
}

namespace {

void CollectFiles(const std::string& root, const std::string& relative, std::vector<std::string>& files)
{
    // root ends in a delimiter and relative is "" or ends in "/", so path keeps "/" between names
    // on every platform.
    for (const std::string& name : ListFolder(root + relative)) {
        const std::string path = relative + name;
        // A link to a folder counts as a file here: it is not entered.
        if (DirectoryExists(root + path) && !EntryExists(root + path))
            CollectFiles(root, path + "/", files);
        else
            files.push_back(path);
    }
}

}  // namespace

std::vector<std::string> ListFiles(const std::string& folder)
{
    std::vector<std::string> files;
    CollectFiles(IncludeTrailingPathDelimiter(folder), "", files);
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> FilesWithContent(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& path : ListFiles(folder))
        found.push_back(path + "=" + ReadWholeFile(IncludeTrailingPathDelimiter(folder) + NativePath(path)));
    return found;
}

std::vector<std::string> PathsInUpperCase(std::vector<std::string> files)
{
    for (std::string& file : files) {
        // Only the part before the first "=" is folded, so "dir/a.txt=Hi" becomes "DIR/A.TXT=Hi";
        // a line without "=" is folded whole.
        for (size_t i = 0; i < file.size() && file[i] != '='; ++i)
            file[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(file[i])));
    }
    // Folding can reorder the lines: "B" sorts before "a", but "A" sorts before "B".
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> ListWorkFolders()
{
    std::vector<std::string> found;
    for (const std::string& name : ListFolder(GetSystemTempFolder())) {
        if (name.rfind("tq_", 0) == 0)
            found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}
