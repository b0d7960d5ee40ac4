// What the two Windows programs carry in their files: an icon, a version
// block, a manifest that says what they need of the system, and imports of
// Windows' own libraries only (nothing to install beside them).

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// Each entry pairs a program path with text pieces its manifest must contain.
struct TProgramFile {
    const char* Path;
    std::vector<std::string> ManifestHas;
};

// The manifest pieces are matched as plain substrings. "true</longPathAware>" carries the closing
// tag so that only a true value matches.
const TProgramFile PROGRAMS[] = {
    {VARNHOLD_DESKTOP_PROGRAM,
     {"Microsoft.Windows.Common-Controls", "asInvoker", "PerMonitorV2", "true</longPathAware>",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}},
    {VARNHOLD_CLI_PROGRAM, {"asInvoker", "true</longPathAware>"}},
};

// The system's own libraries that a program may need.
const std::set<std::string> SYSTEM_LIBRARIES = {"kernel32.dll", "user32.dll", "gdi32.dll",   "comctl32.dll",
                                               "comdlg32.dll", "shell32.dll", "ole32.dll",   "oleaut32.dll",
                                               "advapi32.dll", "msvcrt.dll",  "shlwapi.dll", "uuid.dll",
                                               "oleacc.dll"};

// An empty string stands for a missing resource. The bytes are copied out of the loaded module.
std::string Resource(HMODULE module, LPCWSTR type, LPCWSTR name)
{
    const HRSRC found = FindResourceW(module, name, type);
    if (!found)
        return std::string();
    const auto* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

std::vector<std::string> ImportedLibraries(HMODULE module)
{
    // Mapped as an image: the addresses of the headers are relative to the base.
    const auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<uintptr_t>(module) & ~uintptr_t(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::vector<std::string> names;
    // A zero import directory reads no entries and gives an empty list, which the test rejects.
    // Otherwise the walk stops at the descriptor whose Name is zero.
    for (const auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         directory.VirtualAddress && entry->Name; ++entry) {
        std::string name = reinterpret_cast<const char*>(base + entry->Name);
        // Names are lowercased so a name such as "KERNEL32.dll" matches the lowercase set.
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        names.push_back(name);
    }
    return names;
}

}  // namespace

TEST(ProgramFile, IconVersionManifestAndSystemLibrariesOnly)
{
    for (const TProgramFile& program : PROGRAMS) {
        SCOPED_TRACE(program.Path);
        // DONT_RESOLVE_DLL_REFERENCES maps the image without running its entry point or loading
        // the libraries it imports.
        const HMODULE module = LoadLibraryExA(program.Path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(module, nullptr);
        EXPECT_FALSE(Resource(module, RT_GROUP_ICON, MAKEINTRESOURCEW(1)).empty()) << "the program icon";
        const std::string version = Resource(module, RT_VERSION, MAKEINTRESOURCEW(1));
        // The version block is read as UTF-16. An odd trailing byte is dropped by the division.
        const std::wstring wide(reinterpret_cast<const wchar_t*>(version.data()), version.size() / sizeof(wchar_t));
        EXPECT_NE(wide.find(L"FileVersion"), std::wstring::npos);
        // L"" joined to the macro makes the version literal wide, to match the block.
        EXPECT_NE(wide.find(L"" VARNHOLD_PROJECT_VERSION), std::wstring::npos) << "the project's version";
        const std::string manifest = Resource(module, RT_MANIFEST, MAKEINTRESOURCEW(1));
        for (const std::string& piece : program.ManifestHas)
            EXPECT_NE(manifest.find(piece), std::string::npos) << piece;
        const std::vector<std::string> imports = ImportedLibraries(module);
        EXPECT_FALSE(imports.empty());
        for (const std::string& name : imports)
            EXPECT_TRUE(SYSTEM_LIBRARIES.count(name)) << name << " is not one of Windows' own libraries";
        FreeLibrary(module);
    }
}
