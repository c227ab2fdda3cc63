#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

#include "settings/AppSettings.h"

namespace sorimo {

// The language the interface speaks, switched as one: Sorimo's translations,
// Qt's own texts (file dialogs, --help), the locale of numbers and dates
// (QLocale()), and the core's texts (storage/Translate.h).
// Lives on the GUI thread; texts are looked up from any thread.
class Translations : public QObject {
    Q_OBJECT

public:
    // The process's one, made on first use.
    static Translations& instance();

    // The languages there are translations for, English first.
    static const QStringList& languages();
    // The first of the desktop's languages Sorimo speaks ("fr" for fr_CA), else "en".
    static QString systemLanguage();
    // The same of a list of preferences, best first ("fr-CA", "en-US").
    static QString firstSpoken(const QStringList& uiLanguages);
    // The language a setting means: its own, or the desktop's for System.
    static QString languageFor(InterfaceLanguage setting);
    // A language by its own name, in every interface ("Deutsch").
    static QString ownName(const QString& code);

    // Installs the language of `setting` (nothing happens when it is already
    // in use) and says so with changed().
    void apply(InterfaceLanguage setting);
    // Installs a language by its code ("de"); an unknown code means English.
    void applyLanguage(const QString& code);
    QString language() const { return language_; }

signals:
    // After the new translators are in place: texts read now are in the new language.
    void changed();

private:
    Translations() = default;
    void removeInstalled();

    QString language_;
    std::vector<std::unique_ptr<QTranslator>> installed_;
};

}  // namespace sorimo
