#pragma once
// The main window of the Qt program: it draws the progress window, runs the
// timers and the tray icon and relays their events to the shared run flow,
// which decides what happens.

#include "flow/RunFlow.h"
#include "flow/RunView.h"

#include <QSystemTrayIcon>
#include <QWidget>
#include <memory>

namespace Ui {
class TfrmMain;
}
class QTimer;
class TfrmSetOutput;
class TfrmPassword;

class TfrmMain : public QWidget, public IRunView {
    Q_OBJECT
public:
    TfrmMain(TfrmSetOutput* setOutput, TfrmPassword* password);
    ~TfrmMain() override;

    // Starts the run (the flow's FormShow); the window stays hidden while
    // the dialogs are up.
    void FormShow();
    void LoadLanguage();

    TRunFlow Flow{*this};
    Ui::TfrmMain* Controls() const { return ui.get(); }

    // IRunView
    void SetText(TMainText control, const std::string& text) override;
    void SetApplicationTitle(const std::string& title) override;
    void SetBar(int32_t percent) override;
    void SetTaskbarState(TTaskbarState state) override;
    std::string DecimalSeparator() override;
    void StartTimer(TFlowTimer timer, int32_t milliseconds) override;
    void StopTimer(TFlowTimer timer) override;
    void ShowWindowUnseen() override;
    void ShowWindowSeen() override;
    void HideWindowForGood() override;
    void SendToBackground(const std::string& tip) override;
    void BringBack() override;
    bool IsAway() override;
    void SetTrayTip(const std::string& tip) override;
    TSetOutputAnswer ShowSetOutput(const std::string& notice) override;
    bool ShowPassword(std::string& password) override;
    TOverwriteChoice ShowOverWrite(const std::string& existsFile, const std::string& newFile) override;
    bool ShowMessage(const std::string& text, TMessageKind kind) override;
    void CloseModalDialogs() override;
    void EndProgram() override;
    void Synchronize(const std::function<void()>& work) override;
    void PostExtractDone(uintptr_t wParam, intptr_t lParam) override;

signals:
    // The window has closed for good: the program ends.
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void TrayIcon1Click(QSystemTrayIcon::ActivationReason reason);

private:
    QTimer* TimerOf(TFlowTimer timer) const;

    std::unique_ptr<Ui::TfrmMain> ui;
    TfrmSetOutput* frmSetOutput;
    TfrmPassword* frmPassword;
    QTimer* Timer1;
    QTimer* TimerProcess;
    QTimer* TimerEnd;
    QSystemTrayIcon* TrayIcon1;
    bool FEnded = false;
};
