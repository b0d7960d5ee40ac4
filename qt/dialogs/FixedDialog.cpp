#include "qt/dialogs/FixedDialog.h"

#include "qt/dialogs/FitToTexts.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

namespace {

// What the window manager's frame adds to a window's width; it is not known
// before the first showing, and common desktops draw narrower frames.
constexpr int WINDOW_FRAME_ALLOWANCE = 32;

}  // namespace

void TFixedDialog::FixSize(Qt::WindowFlags extraButtons)
{
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // No button is ever the default one: Qt would frame it as the one that
    // Enter presses, wherever the focus is.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   extraButtons);
}

void TFixedDialog::setVisible(bool visible)
{
    // Each showing starts with FormShow; a window coming back from the
    // taskbar is no new showing and does not come through here. The texts it
    // sets are laid out while the dialog is still hidden, so it appears at
    // its final size and QDialog centres that size.
    if (visible && !isVisible()) {
        FormShow();
        FitToTexts(*this);
        if (const QScreen* shown = screen()) {
            const int excess = sizeHint().width() + WINDOW_FRAME_ALLOWANCE - shown->availableGeometry().width();
            if (excess > 0) {
                FitToScreen(excess);
                FitToTexts(*this);
            }
        }
    }
    const bool showing = visible && !isVisible();
    QDialog::setVisible(visible);
    // Qt frames the focused control only after a key has moved the focus
    // (and forgets that when the window is shown); a keyboard user must see
    // from the start where it is.
    if (showing)
        setAttribute(Qt::WA_KeyboardFocusChange);
}

void TFixedDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the focused button and nothing else: in an edit box a
    // half-typed field must not confirm the dialog. Escape does nothing.
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    case Qt::Key_Escape:
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
