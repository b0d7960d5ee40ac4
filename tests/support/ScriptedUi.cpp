/*
 * The scripted front end answers the worker's questions from its public fields and records what it
 * was asked. Only the end message crosses threads: it is guarded by FMutex and signalled through
 * FDone to WaitForDone.
 */
#include "support/ScriptedUi.h"

#include <chrono>
#include <gtest/gtest.h>

void TScriptedUi::Synchronize(const std::function<void()>& work)
{
    // The work runs at once, on the caller's thread.
    work();
}

void TScriptedUi::PostExtractDone(TExtractOutcome outcome)
{
    // The hook is called before FMutex is taken, so it never runs with that lock held.
    if (OnExtractDone)
        OnExtractDone();
    std::lock_guard lock(FMutex);
    FOutcome = outcome;
    FPosted = true;
    // Every post is counted, so WaitForDone can detect a second end message.
    ++FPostCount;
    FDone.notify_all();
}

void TScriptedUi::ShowTotalSize(int64_t totalSize)
{
    TotalsShown.push_back(totalSize);
    if (OnShowTotalSize)
        OnShowTotalSize();
}

TOverwriteChoice TScriptedUi::AskOverWrite(const std::string& existsFile, const std::string& newFile)
{
    AskedFor.push_back(existsFile);
    if (OnAskOverWrite)
        OnAskOverWrite(existsFile, newFile);
    // Running out of answers fails the test but still answers ocNo, so the worker can go on.
    if (Answers.empty()) {
        ADD_FAILURE() << "unexpected overwrite question for " << existsFile;
        return ocNo;
    }
    const TOverwriteChoice answer = Answers.front();
    Answers.pop_front();
    return answer;
}

bool TScriptedUi::AskPassword(std::string& password)
{
    ++PasswordQuestions;
    password = PasswordTyped;
    return PasswordAccepted;
}

int32_t TScriptedUi::AnswerForAllConflicts()
{
    if (OnAnswerForAll)
        OnAnswerForAll();
    return AnswerForAll;
}


TExtractOutcome TScriptedUi::WaitForDone(int seconds)
{
    std::unique_lock lock(FMutex);
    // The predicate returns at once if the end was already posted, and it ignores spurious
    // wakeups. On a timeout FOutcome keeps its eoFailed default, and the count check fails too.
    if (!FDone.wait_for(lock, std::chrono::seconds(seconds), [this] { return FPosted; }))
        ADD_FAILURE() << "the worker posted no end message";
    EXPECT_EQ(FPostCount, 1) << "the end message must be posted exactly once";
    return FOutcome;
}
