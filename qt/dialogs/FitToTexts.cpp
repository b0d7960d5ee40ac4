#include "qt/dialogs/FitToTexts.h"

#include <QLayout>
#include <QWidget>

void FitToTexts(QWidget& window)
{
    window.ensurePolished();
    // The outer layout keeps each group box's last size hint: let it go.
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (child->layout())
            child->updateGeometry();
    }
    // Nested layouts keep their own last hints: a text made shorter would
    // leave the window as wide as before.
    for (QLayout* layout : window.findChildren<QLayout*>())
        layout->invalidate();
    window.layout()->invalidate();
    window.layout()->activate();
}
