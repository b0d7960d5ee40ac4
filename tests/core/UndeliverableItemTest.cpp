// A file that cannot be written where the archive puts it (a name too long,
// a file where a folder of its path should be, a link in its path) does not
// end the run: every other file is delivered, and the run ends as a failure
// that names each file not delivered with its own reason.
#include "support/WorkerFixture.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

using enum TSystemReason;

class ItemsNotDelivered;

struct TUndeliverableCase {
    const char* Name;
    std::function<void(ItemsNotDelivered&)> Arrange;
    std::map<std::string, std::string> Delivered;  // output files the run must leave, with their content
    std::vector<TItemFailure> NotDelivered;        // in archive order; the system codes are not compared
};
std::ostream& operator<<(std::ostream& out, const TUndeliverableCase& c) { return out << c.Name; }

class ItemsNotDelivered : public WorkerTable<TUndeliverableCase> {
public:

    // An archive the 7z command cannot make from a folder: each item's data
    // comes from standard input under the name given, one update at a time.
    void BuildFromNames(const std::vector<std::pair<std::string, std::string>>& items)
    {
        const std::string archive = Scratch / "build/named.7z";
        WriteTextFile(Scratch / "build/src/" + MARKER_NAME, std::string(100, 'm'));
        ASSERT_EQ(RunProgram({"/bin/sh", "-c", "cd \"$2\" && \"$0\" a -bd -p'Secret pw' \"$1\" \"$3\" >/dev/null",
                              VARNHOLD_7Z_COMMAND, HostPath(archive), HostPath(Scratch / "build/src"), MARKER_NAME}),
                  0);
        for (const auto& [name, content] : items) {
            ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf %s \"$3\" | \"$0\" a -bd -p'Secret pw' -si\"$2\" \"$1\" >/dev/null",
                                  VARNHOLD_7Z_COMMAND, HostPath(archive), name, content}),
                      0);
        }
        MakeProtectedExecutable(Scratch / "build/named.exe", archive);
        Settings.ExeFile = Scratch / "build/named.exe";
    }
};

TEST_P(ItemsNotDelivered, EveryOtherFileIsDeliveredAndEachFailureNamed)
{
    const TUndeliverableCase& c = GetParam();
    c.Arrange(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Run(), FAILED) << Error;
    for (const auto& [path, content] : c.Delivered)
        EXPECT_EQ(ReadWholeFile(Out(path)), content) << path;
    EXPECT_EQ(LastFailure.Kind, TFailureKind::fkFileNotPlaced) << Error;
    ASSERT_EQ(LastFailure.Items.size(), c.NotDelivered.size()) << Error;
    for (size_t i = 0; i < c.NotDelivered.size(); ++i) {
        EXPECT_EQ(LastFailure.Items[i].Name, NativePath(c.NotDelivered[i].Name));
        EXPECT_EQ(LastFailure.Items[i].Reason, c.NotDelivered[i].Reason) << LastFailure.Items[i].Name;
    }
    EXPECT_EQ(LastFailure.Names.size(), c.NotDelivered.size());
    for (const std::string& path : ListFiles(Settings.OutputDir))
        EXPECT_EQ(path.find(".part"), std::string::npos) << "temporary file left: " << path;
}

const std::string LONG_NAME = std::string(300, 'n') + ".txt";

std::vector<TUndeliverableCase> UndeliverableCases()
{
    std::vector<TUndeliverableCase> cases = {
        {"FileOfTheArchiveWhereItsFolderShouldBe",
         [](ItemsNotDelivered& t) { t.BuildFromNames({{"a", "file a"}, {"a/b", "under a"}, {"c", "after"}}); },
         {{"a", "file a"}, {"c", "after"}}, {{"a/b", srNotFolder}}},
        {"UsersFileWhereAFolderShouldBe",
         [](ItemsNotDelivered& t) {
             t.Build(Spec({{"a.txt", "alpha"}, {"docs/c.txt", "charlie"}, {"z.txt", "zulu"}}));
             WriteTextFile(t.Out("docs"), "mine");
         },
         {{"a.txt", "alpha"}, {"docs", "mine"}, {"z.txt", "zulu"}}, {{"docs/c.txt", srNotFolder}}},
        {"UsersFileWhereAFolderShouldBeDuringPlacement",
         [](ItemsNotDelivered& t) {
             t.Build(Spec({{"a.txt", "alpha"}, {"docs/c.txt", "charlie"}, {"docs/d.txt", "delta"}, {"z.txt", "zulu"}}));
             WriteTextFile(t.Out("docs"), "mine");
             WriteTextFile(t.Out("a.txt"), "my a");
             t.Ui.Answers = {ocNo};
         },
         {{"a.txt", "my a"}, {"docs", "mine"}, {"z.txt", "zulu"}},
         {{"docs/c.txt", srNotFolder}, {"docs/d.txt", srNotFolder}}},
    };
#ifndef _WIN32
    // Windows takes longer names, and Wine shows a Unix link to a folder
    // in a way of its own (the data-safety table covers it there).
    cases.insert(cases.end(), {
        {"NameTooLong",
         [](ItemsNotDelivered& t) { t.BuildFromNames({{"a.txt", "before"}, {LONG_NAME, "long"}, {"z.txt", "after"}}); },
         {{"a.txt", "before"}, {"z.txt", "after"}}, {{LONG_NAME, srNameTooLong}}},
        {"LinkInThePath",
         [](ItemsNotDelivered& t) {
             t.Build(Spec({{"a.txt", "alpha"}, {"sub/c.txt", "charlie"}, {"z.txt", "zulu"}}));
             ForceDirectories(t.Scratch / "elsewhere");
             ForceDirectories(t.Settings.OutputDir);
             ASSERT_EQ(symlink((t.Scratch / "elsewhere").c_str(), t.Out("sub").c_str()), 0);
         },
         {{"a.txt", "alpha"}, {"z.txt", "zulu"}}, {{"sub/c.txt", srTooManyLinks}}},
        {"LinkInThePathDuringPlacement",
         [](ItemsNotDelivered& t) {
             t.Build(Spec({{"a.txt", "alpha"}, {"sub/c.txt", "charlie"}, {"z.txt", "zulu"}}));
             ForceDirectories(t.Scratch / "elsewhere");
             WriteTextFile(t.Out("a.txt"), "my a");
             ASSERT_EQ(symlink((t.Scratch / "elsewhere").c_str(), t.Out("sub").c_str()), 0);
             t.Ui.Answers = {ocNo};
         },
         {{"a.txt", "my a"}, {"z.txt", "zulu"}}, {{"sub/c.txt", srTooManyLinks}}},
        {"LinkInThePathToAFolderHoldingTheName",
         [](ItemsNotDelivered& t) {
             t.Build(Spec({{"sub/c.txt", "charlie"}, {"z.txt", "zulu"}}));
             WriteTextFile(t.Scratch / "elsewhere/c.txt", "not the user's output");
             ForceDirectories(t.Settings.OutputDir);
             ASSERT_EQ(symlink((t.Scratch / "elsewhere").c_str(), t.Out("sub").c_str()), 0);
         },
         {{"z.txt", "zulu"}, {"sub/c.txt", "not the user's output"}}, {{"sub/c.txt", srTooManyLinks}}},
    });
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ItemsNotDelivered, ::testing::ValuesIn(UndeliverableCases()),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
