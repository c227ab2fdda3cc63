#pragma once

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>
#include <vector>

#include "settings/AppSettings.h"
#include "settings/Languages.h"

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
