#pragma once
// The overwrite question: the file in the output folder and the newly
// extracted one side by side (icon, size, time), six answers. A question
// dismissed by its frame answers Cancel: it must never replace the user's file.

#include "win32/FixedDialog.h"
#include "extract/OverwriteChoice.h"

#include <string>

class TfrmOverWrite : public TFixedDialog {
public:
    TfrmOverWrite();
    ~TfrmOverWrite() override;

    std::string ExistsFile;
    std::string NewFile;
    TOverwriteChoice Choice = ocYes;

protected:
    void FormShow() override;
    void Command(int id, int notification) override;
    void FrameClose() override { Answer(ocCancel); }
    void Place() override;

private:
    void LoadCaptions();
    void ShowFile(const std::string& path, int image, int sizeLine, int timeLine);
    void Answer(TOverwriteChoice choice);
    void FreeIcons();

    HICON FIcons[2] = {nullptr, nullptr};
};

// The shell's large icon for the file at `path` (the caller frees it with
// DestroyIcon); null when the shell has none or nothing is there.
HICON LoadFileIcon(const std::string& path);
