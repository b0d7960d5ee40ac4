// After a power cut at any moment, every file under a final name is whole,
// and after the end message everything delivered is on the disk. The runs
// here record every write, flush and rename in order and replay them
// against a model of what a power cut would keep.
#include "platform/FlushLog.h"
#include "platform/OutputFolder.h"
#include "support/WorkerFixture.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

// What a power cut would keep, event by event.
class TDiskModel {
public:
    void Apply(TFlushEvent event, const std::string& path, const std::string& target)
    {
        std::lock_guard lock(FMutex);
        switch (event) {
        case TFlushEvent::feWritten:
            FWritten.insert(path);
            FDurable.erase(path);
            break;
        case TFlushEvent::feFileFlushed:
            FWritten.erase(path);
            FDurable.insert(path);
            break;
        case TFlushEvent::feFileSystemFlushed:
            FDurable.insert(FWritten.begin(), FWritten.end());
            FWritten.clear();
            FRenamesNotDurable.clear();
            ++FFileSystemFlushes;
            break;
        case TFlushEvent::feRenamed:
        case TFlushEvent::feRenamedDurably:
            ++FRenames;
            if (!FDurable.count(path))
                FFaults.push_back("renamed before its data was flushed: " + path + " -> " + target);
            FDurable.erase(path);
            FDurable.insert(target);
            if (event == TFlushEvent::feRenamed)
                FRenamesNotDurable.insert(target);
            break;
        }
    }

    // The moment the end is told: every rename must be on the disk by then.
    void AtTheEnd()
    {
        std::lock_guard lock(FMutex);
        for (const std::string& target : FRenamesNotDurable)
            FFaults.push_back("rename not flushed before the end: " + target);
        FDurableAtTheEnd = FDurable;
    }

    std::vector<std::string> FFaults;
    std::set<std::string> FDurableAtTheEnd;
    int FRenames = 0;
    int FFileSystemFlushes = 0;

private:
    std::mutex FMutex;
    std::set<std::string> FWritten;   // written since the last flush that covers them
    std::set<std::string> FDurable;   // names whose data a power cut keeps
    std::set<std::string> FRenamesNotDurable;
};

TDiskModel* g_pModel = nullptr;

void Observe(TFlushEvent event, const std::string& path, const std::string& target)
{
    g_pModel->Apply(event, NativePath(path), NativePath(target));
}

const std::string A_DATA(20000, 'a');
const std::string B_DATA(20000, 'b');

class DurableOutput;

struct TDurableCase {
    const char* Name;
    std::function<void(DurableOutput&)> Arrange;
    TExtractOutcome Outcome;
    std::vector<std::string> Delivered;  // files the run wrote, which must be durable in the output folder
};
std::ostream& operator<<(std::ostream& out, const TDurableCase& c) { return out << c.Name; }

class DurableOutput : public WorkerTable<TDurableCase> {
protected:
    void TearDown() override
    {
        TOutputFolder::SetUnnamedFilesForTesting(true);
        SetFlushObserverForTesting(nullptr);
        g_pModel = nullptr;
        WorkerRun::TearDown();
    }
};

TEST_P(DurableOutput, NothingTakesANameBeforeItsDataIsOnTheDisk)
{
    const TDurableCase& c = GetParam();
    c.Arrange(*this);
    TDiskModel model;
    g_pModel = &model;
    Ui.OnExtractDone = [&model] { model.AtTheEnd(); };
    SetFlushObserverForTesting(Observe);
    EXPECT_EQ(Run(), c.Outcome) << Error;
    SetFlushObserverForTesting(nullptr);

    for (const std::string& fault : model.FFaults)
        ADD_FAILURE() << fault;
    EXPECT_GT(model.FRenames, 0) << "the run renamed nothing into place";
    for (const std::string& file : c.Delivered) {
        EXPECT_TRUE(FileExists(Out(file))) << file;
        EXPECT_TRUE(model.FDurableAtTheEnd.count(Out(file))) << "not on the disk at the end: " << file;
    }
}

// Every file of `files`, and "mine" in the output under each name of `existing`.
void Arrange(DurableOutput& t, const std::map<std::string, std::string>& files, const std::vector<std::string>& existing)
{
    t.Build(Spec(files));
    for (const std::string& name : existing)
        WriteTextFile(t.Out(name), "mine");
}

#ifndef _WIN32
std::map<std::string, std::string> ManyFiles(int count)
{
    std::map<std::string, std::string> files;
    for (int i = 0; i < count; ++i)
        files["d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt"] = std::to_string(i);
    return files;
}
#endif

std::vector<TDurableCase> DurableCases()
{
    const std::map<std::string, std::string> three = {{"a.txt", "alpha"}, {"sub/b.txt", "bravo"}, {"c.bin", A_DATA}};
    std::vector<TDurableCase> cases = {
        {"DirectPath", [three](DurableOutput& t) { Arrange(t, three, {}); }, DONE, {"a.txt", "sub/b.txt", "c.bin"}},
        {"ReplaceAskedFileByFile",
         [three](DurableOutput& t) {
             Arrange(t, three, {"a.txt", "c.bin"});
             t.Ui.Answers = {ocYes, ocYes};
         },
         DONE, {"a.txt", "sub/b.txt", "c.bin"}},
        {"ReplaceForAll",
         [three](DurableOutput& t) {
             Arrange(t, three, {"sub/b.txt"});
             t.Ui.AnswerForAll = ocYesAll;
         },
         DONE, {"a.txt", "sub/b.txt", "c.bin"}},
        {"RenameForAll",
         [three](DurableOutput& t) {
             Arrange(t, three, {"a.txt"});
             t.Ui.AnswerForAll = ocRename;
         },
         DONE, {"a(1).txt", "sub/b.txt", "c.bin"}},
        {"RenameAsked",
         [three](DurableOutput& t) {
             Arrange(t, three, {"c.bin"});
             t.Ui.Answers = {ocRename};
         },
         DONE, {"a.txt", "sub/b.txt", "c(1).bin"}},
        {"FailedRunFlushesWhatItDelivered",
         [](DurableOutput& t) {
             // Stored data, one file damaged: the whole one is still delivered.
             t.Build(Spec({{"a.bin", A_DATA}, {"b.bin", B_DATA}}, {"-m0=Copy", "-ms=off"}));
             std::string exe = ReadWholeFile(t.Settings.ExeFile);
             for (size_t i = 0; i < 4; ++i)
                 exe[static_cast<size_t>(PAYLOAD_OFFSET) + 32 + 30000 + i] = 0;
             WriteTextFile(t.Settings.ExeFile, exe);
         },
         FAILED, {"a.bin"}},
    };
#ifndef _WIN32
    // Where the file system has no unnamed files, each waits under a
    // temporary name instead (as on Windows).
    cases.push_back({"DirectPathUnderTemporaryNames",
                     [three](DurableOutput& t) {
                         TOutputFolder::SetUnnamedFilesForTesting(false);
                         Arrange(t, three, {});
                     },
                     DONE, {"a.txt", "sub/b.txt", "c.bin"}});
    cases.push_back({"ReplaceForAllUnderTemporaryNames",
                     [three](DurableOutput& t) {
                         TOutputFolder::SetUnnamedFilesForTesting(false);
                         Arrange(t, three, {"sub/b.txt"});
                         t.Ui.AnswerForAll = ocYesAll;
                     },
                     DONE, {"a.txt", "sub/b.txt", "c.bin"}});
    // More files than one flush group holds (slow to make under Wine).
    cases.push_back({"SeveralGroups", [](DurableOutput& t) { Arrange(t, ManyFiles(4200), {}); }, DONE,
                     {"d0/f0.txt", "d4/f4197.txt", "d6/f4199.txt"}});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, DurableOutput, ::testing::ValuesIn(DurableCases()),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
