#pragma once

#include <QString>
#include <QStringList>

#include "settings/AppSettings.h"

// The languages Sorimo speaks, and which one a setting or a desktop means.
// Plain functions: the settings record needs them without the translators.
namespace sorimo::languages {

// The languages there are translations for, English first ("en", "fr", "es", "de").
const QStringList& all();
// The first of the desktop's languages Sorimo speaks ("fr" for fr_CA), else "en".
QString ofSystem();
// The same of a list of preferences, best first ("fr-CA", "en-US").
QString firstSpoken(const QStringList& uiLanguages);
// The language a setting means: its own, or the desktop's for System.
QString forSetting(InterfaceLanguage setting);
// A language by its own name, in every interface ("Deutsch").
QString ownName(const QString& code);

}  // namespace sorimo::languages
