/*
 * Tests AsksForVersion against a table of argument lists, where only "--version", spelled exactly
 * and given as the first argument, counts. It also runs the built GUI program with no display
 * reachable, to check that it exits with 0 and prints the same version text the library makes.
 */
#include "lang/VersionText.h"
#include "qt/app/VersionOption.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TVersionCase {
    const char* Name;
    std::vector<const char*> Arguments;  // after the program's name
    bool AsksForVersion;
};
std::ostream& operator<<(std::ostream& out, const TVersionCase& c) { return out << c.Name; }

class VersionOption : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(VersionOption, OnlyAsTheFirstArgument)
{
    // The vector is built the way main receives it: the program's name first, then the case's
    // arguments, then a closing null pointer. The count excludes that null, so {"--version"} gives
    // a count of 2.
    std::vector<const char*> argv = {"varnhold-extract"};
    argv.insert(argv.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
    argv.push_back(nullptr);
    EXPECT_EQ(AsksForVersion(static_cast<int>(argv.size() - 1), argv.data()), GetParam().AsksForVersion);
}

// The last argument names each case after its Name field, e.g.
// Table/VersionOption.OnlyAsTheFirstArgument/AFile.
INSTANTIATE_TEST_SUITE_P(Table, VersionOption, ::testing::Values(
    TVersionCase{"NoArguments", {}, false},
    TVersionCase{"Version", {"--version"}, true},
    TVersionCase{"VersionBeforeMore", {"--version", "app.exe"}, true},
    TVersionCase{"AFile", {"app.exe"}, false},
    TVersionCase{"AFileNamedLikeTheOption", {"./--version"}, false},
    TVersionCase{"VersionAfterAFile", {"app.exe", "--version"}, false},
    TVersionCase{"SingleDash", {"-version"}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The real program, where no window system is reachable: it answers without
// starting Qt, which would end it for want of a display.
TEST(VersionOptionProgram, PrintsTheSharedTextWithoutADisplay)
{
    std::string output;
    // env removes both DISPLAY and WAYLAND_DISPLAY and forces the xcb platform, so Qt would find
    // no display if the program started it.
    const int code = RunProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                                 VARNHOLD_GUI_PROGRAM, "--version"},
                                &output);
    EXPECT_EQ(code, 0) << output;
    EXPECT_EQ(output, VersionText("varnhold-extract"));
}

}  // namespace
