#include "settings/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "storage/Translate.h"

namespace sorimo {

namespace {

// The core's texts go through Qt's lookup: one set of translations for all.
std::string translateForCore(const char* context, const char* source, const char* disambiguation) {
    return QCoreApplication::translate(context, source, disambiguation).toStdString();
}

// The locale of numbers and dates for a language: the desktop's own where it
// speaks that language (fr_CA keeps its formats), else the language's usual one.
QLocale localeFor(const QString& code) {
    const QLocale system = QLocale::system();
    const QLocale wanted(code);
    if (system.language() == wanted.language()) return system;
    return wanted;
}

}  // namespace

Translations& Translations::instance() {
    static Translations* one = new Translations;  // lives as long as the process: translators outlive every text
    return *one;
}

void Translations::apply(InterfaceLanguage setting) { applyLanguage(languages::forSetting(setting)); }

void Translations::removeInstalled() {
    for (auto& t : installed_) QCoreApplication::removeTranslator(t.get());
    installed_.clear();
}

void Translations::applyLanguage(const QString& wanted) {
    const QString code = languages::all().contains(wanted) ? wanted : QStringLiteral("en");
    if (code == language_) return;
    removeInstalled();
    // Qt's own texts first, ours last: a lookup asks the newest translator first.
    if (code != "en") {
        const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* module : {"qtbase", "qtdeclarative", "qtmultimedia"}) {
            auto t = std::make_unique<QTranslator>();
            // Qt's translations are a separate package: without it Qt's few texts stay in English.
            if (t->load(QString("%1_%2").arg(module, code), qtDir) && QCoreApplication::installTranslator(t.get()))
                installed_.push_back(std::move(t));
        }
    }
    // English has a file too: its plural forms ("1 answer", "2 answers").
    auto own = std::make_unique<QTranslator>();
    if (own->load(":/i18n/sorimo_" + code + ".qm") && QCoreApplication::installTranslator(own.get()))
        installed_.push_back(std::move(own));
    // Qt wants the default locale set before other threads use it: after the
    // start only a language the user picks sets it again, and a read on the
    // pool formatting a number at that moment gets the old locale or the new
    // (both are Qt's own static tables); its text is made again on the change.
    QLocale::setDefault(localeFor(code));
    installTranslator(&translateForCore);
    language_ = code;
    emit changed();
}

}  // namespace sorimo
