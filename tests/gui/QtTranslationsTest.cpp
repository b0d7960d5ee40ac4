/*
 * Checks that UseQtTranslations makes Qt's built-in texts follow a locale: for each of eight
 * languages the file dialog's "Open" title must come back translated, while for US English it must
 * stay as it is. Each test holds the returned translator in a unique_ptr, so it is deleted when
 * the test ends.
 */
#include "qt/app/QtTranslations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace {

class QtTranslations : public ::testing::TestWithParam<const char*> {};

// The file chooser's title, as an example of Qt's own texts.
QString OpenTitle()
{
    return QCoreApplication::translate("QFileDialog", "Open");
}

TEST_P(QtTranslations, QtsOwnTextsFollowTheLanguage)
{
    const std::unique_ptr<QTranslator> translator(UseQtTranslations(QLocale(GetParam()), nullptr));
    // A null translator fails the test here, before the title is compared.
    ASSERT_NE(translator, nullptr) << "is qt6-translations-l10n installed?";
    EXPECT_NE(OpenTitle(), "Open");
}

INSTANTIATE_TEST_SUITE_P(EightLanguages, QtTranslations,
                         ::testing::Values("de_DE", "fr_FR", "it_IT", "es_ES", "pt_BR", "ja_JP", "zh_CN", "zh_TW"));

TEST(QtTranslationsEnglish, QtKeepsItsOwnEnglish)
{
    // No null check here: the title must stay the English original whether or not a translator
    // came back.
    const std::unique_ptr<QTranslator> translator(UseQtTranslations(QLocale("en_US"), nullptr));
    EXPECT_EQ(OpenTitle(), "Open");
}

}  // namespace
