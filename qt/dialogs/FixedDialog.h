#pragma once
// What the program's dialogs share: a fixed size that grows with the texts
// of whichever language is shown, FormShow each time the dialog is shown,
// and neither a default nor a cancel button: Enter acts only on the focused
// button, and Escape does nothing.

#include <QDialog>

class TFixedDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFixedDialog(QWidget* parent) : QDialog(parent) {}
    void setVisible(bool visible) override;

protected:
    // Call after the form is set up.
    void FixSize(Qt::WindowFlags extraButtons);
    virtual void FormShow() = 0;
    // Once the texts are laid out: a dialog whose texts can outgrow the
    // screen (a long path) shortens them here by `excess` pixels (width).
    virtual void FitToScreen(int excess) { (void)excess; }
    void keyPressEvent(QKeyEvent* event) override;
};
