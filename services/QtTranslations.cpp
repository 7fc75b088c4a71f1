/*
 * Swaps the one translator that supplies Qt's own texts. The old one is removed before anything
 * else is decided, so each path that returns false leaves Qt with its built-in English texts.
 */
#include "services/QtTranslations.h"

#include "services/Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Qt keeps only a plain pointer to an installed translator, so this must own it until it is
// removed.
std::unique_ptr<QTranslator> g_qtTranslator;

}  // namespace

bool InstallQtTranslations(int language)
{
    if (g_qtTranslator) {
        QCoreApplication::removeTranslator(g_qtTranslator.get());
        g_qtTranslator.reset();
    }
    if (!QCoreApplication::instance() || !IsValidLanguageId(language) || language == LANGUAGE_ENGLISH) {
        return false;
    }
    const QLocale locale(GetIsoLanguageCode(language).ToQString());
    auto translator = std::make_unique<QTranslator>();
    // "qt" pulls in qtbase and the other modules' files where they exist.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder)
        && !translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Moving the owner does not move the translator, so the pointer given to Qt stays valid.
    g_qtTranslator = std::move(translator);
    return true;
}
