/*
 * Loads Qt's own "qtbase" catalogue for the locale from Qt's translations folder and installs it
 * for the whole application; a failed load deletes the translator at once.
 */
#include "qt/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* UseQtTranslations(const QLocale& locale, QObject* owner)
{
    auto* translator = new QTranslator(owner);
    if (!translator->load(locale, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
