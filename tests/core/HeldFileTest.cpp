// A file held for loading: its bytes are checked exactly, and on Windows
// nobody can write, rename or delete it while it is held, while the loader
// still can map it.
#include "platform/DynamicLibrary.h"
#include "platform/HeldFile.h"
#include "platform/Paths.h"
#include "platform/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/Win32Text.h"

#include <windows.h>
// The program's own functions of these names, not the Windows macros.
#undef DeleteFile
#undef FindResource
#undef FreeModule
#endif

namespace {

struct THeldCase {
    const char* Name;
    std::string Content;  // what is in the file; nothing is made for "missing"
    bool Holds;           // whether it holds exactly EXPECTED
};

const std::string EXPECTED = std::string(70000, 'x') + "end";

TEST(HeldFile, HoldsExactlyTheBytesExpected)
{
    std::string changed = EXPECTED;
    changed[65537] = 'y';
    const THeldCase cases[] = {
        {"same", EXPECTED, true},
        {"one byte changed past the first read", changed, false},
        {"one byte more", EXPECTED + "!", false},
        {"one byte less", EXPECTED.substr(0, EXPECTED.size() - 1), false},
        {"empty", "", false},
    };
    TScratchFolder scratch;
    for (const THeldCase& c : cases) {
        const std::string path = scratch / (std::string(c.Name) + ".bin");
        WriteTextFile(path, c.Content);
        THeldFile file(path);
        EXPECT_TRUE(file.Held()) << c.Name;
        EXPECT_EQ(file.HoldsExactly(EXPECTED.data(), EXPECTED.size()), c.Holds) << c.Name;
    }
}

TEST(HeldFile, WhatIsNoFileIsNeverHeld)
{
    TScratchFolder scratch;
    ForceDirectories(scratch / "folder");
    for (const std::string& path : {scratch / "missing.bin", scratch / "folder"}) {
        THeldFile file(path);
        EXPECT_FALSE(file.Held()) << path;
        EXPECT_NE(file.Error(), 0) << path;
        EXPECT_FALSE(file.HoldsExactly(EXPECTED.data(), 0)) << path;
    }
}

#ifdef _WIN32
// What a neighbour tries on the held file, and whether Windows lets it.
TEST(HeldFile, NobodyWritesRenamesOrDeletesWhatIsHeld)
{
    TScratchFolder scratch;
    const std::string path = scratch / "held.bin";
    WriteTextFile(path, EXPECTED);
    const std::wstring wide = WidePath(path);
    const std::wstring elsewhere = WidePath(scratch / "moved.bin");
    auto openForWriting = [&] {
        const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(file);
        return true;
    };
    {
        THeldFile held(path);
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(openForWriting());
        EXPECT_FALSE(MoveFileExW(wide.c_str(), elsewhere.c_str(), 0)) << "renamed away while held";
        EXPECT_FALSE(DeleteFileW(wide.c_str())) << "deleted while held";
        EXPECT_TRUE(held.HoldsExactly(EXPECTED.data(), EXPECTED.size()));
    }
    // Let go, it is an ordinary file again.
    EXPECT_TRUE(openForWriting());

    // Open for writing elsewhere: it cannot be held, so it is never loaded.
    const HANDLE writer = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    THeldFile held(path);
    EXPECT_FALSE(held.Held());
    EXPECT_EQ(held.Error(), ERROR_SHARING_VIOLATION);
    CloseHandle(writer);
}

// The loader's own open goes through the hold.
TEST(HeldFile, TheLibraryLoadsWhileHeld)
{
    TScratchFolder scratch;
    const std::string path = scratch / "7z.dll";
    SaveResourceToFile("7z_dll", "FILE", path);
    const TResourceData library = FindResource("7z_dll", "FILE");
    THeldFile held(path);
    ASSERT_TRUE(held.HoldsExactly(library.Data, library.Size));
    const TModuleHandle module = LoadModule(path);
    EXPECT_NE(module, nullptr) << LastModuleError();
    EXPECT_NE(GetModuleSymbol(module, "CreateObject"), nullptr);
    FreeModule(module);
}
#endif

}  // namespace
