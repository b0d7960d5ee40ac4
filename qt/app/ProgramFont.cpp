/*
 * Sets DejaVu Sans at 8 points, with a sans-serif hint, as the application's default font.
 */
#include "qt/app/ProgramFont.h"

#include <QApplication>
#include <QFont>

void UseProgramFont()
{
    QFont font("DejaVu Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    QApplication::setFont(font);
}
