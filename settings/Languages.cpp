/*
 * Reduces a setting, or the desktop's ordered preferences, to a language code; the list in all()
 * decides which of the desktop's languages count.
 */
#include "settings/Languages.h"

#include <QLocale>

namespace sorimo::languages {

const QStringList& all() {
    static const QStringList codes{"en", "fr", "es", "de"};
    return codes;
}

// uiLanguages lists the desktop's preferences in order ("fr-CA", "fr", "en-US").
QString ofSystem() { return firstSpoken(QLocale::system().uiLanguages()); }

QString firstSpoken(const QStringList& uiLanguages) {
    for (const QString& ui : uiLanguages) {
        // QLocale normalises the spelling, so "fr-CA" becomes "fr_CA" and is cut at the underscore
        // to "fr". Given "ja-JP" then "de-AT", "ja" is not in the list and "de" is returned.
        const QString code = QLocale(ui).name().section('_', 0, 0);
        if (all().contains(code)) return code;
    }
    return "en";
}

QString forSetting(InterfaceLanguage setting) {
    if (setting == InterfaceLanguage::system) return ofSystem();
    return QString::fromUtf8(text(setting).data(), static_cast<qsizetype>(text(setting).size()));
}

QString ownName(const QString& code) {
    if (code == "fr") return QStringLiteral("Français");
    if (code == "es") return QStringLiteral("Español");
    if (code == "de") return QStringLiteral("Deutsch");
    return QStringLiteral("English");
}

}  // namespace sorimo::languages
