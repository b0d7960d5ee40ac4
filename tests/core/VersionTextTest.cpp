#include "lang/VersionText.h"
#include "platform/DynamicLibrary.h"
#include "platform/Resources.h"
#include "sevenzip/ComBase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// The library's own answer to "which version are you" (GetModuleProp with
// kVersion: major in the high 16 bits, minor in the low), as "26.02".
std::string VersionOfLibrary(const std::string& path)
{
    using TGetModuleProp = HRESULT (*)(PROPID, PROPVARIANT*);
    constexpr PROPID VERSION_PROPERTY = 1;
    TModuleHandle module = LoadModule(path);
    if (!module) {
        ADD_FAILURE() << LastModuleError();
        return "";
    }
    std::string version;
    const auto getModuleProp = reinterpret_cast<TGetModuleProp>(GetModuleSymbol(module, "GetModuleProp"));
    PROPVARIANT value{};
    if (!getModuleProp)
        ADD_FAILURE() << "the library has no GetModuleProp";
    else if (getModuleProp(VERSION_PROPERTY, &value) != S_OK || value.vt != VT_UI4)
        ADD_FAILURE() << "the library does not tell its version";
    else {
        char text[16];
        std::snprintf(text, sizeof text, "%u.%02u", value.ulVal >> 16, value.ulVal & 0xFFFFu);
        version = text;
    }
    FreeModule(module);
    return version;
}

// What --version states has to be what the program carries: a new library
// with the old version in the notices would misstate whose terms apply.
TEST(VersionText, NamesTheVersionOfTheEmbeddedLibrary)
{
    TScratchFolder scratch;
    const std::string library = scratch / "7z.dll";
    SaveResourceToFile("7z_dll", "FILE", library);
    const std::string version = VersionOfLibrary(library);
    ASSERT_FALSE(version.empty());
    const std::string text = VersionText("some-program");
    EXPECT_NE(text.find("7-Zip " + version + "'s archive-handler library"), std::string::npos) << text;
}

TEST(VersionText, NamesTheProgramAndBothLicences)
{
    const std::string text = VersionText("some-program");
    EXPECT_EQ(text.rfind("some-program ", 0), 0u) << text;
    for (const char* part : {"Copyright (c) 2026 The varnhold-extract developers", "MIT License",
                             "GNU LGPL 2.1 or later", "p7zip "})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
    EXPECT_EQ(text.find("unknown"), std::string::npos) << "the build did not find which library it embeds:\n" << text;
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
