/*
 * Passes the interface language on to the QML engine, at construction and again whenever
 * Translations reports a change, and then notifies the bindings on the code.
 */
#include "ui/shell/Language.h"

#include "settings/Translations.h"

namespace sorimo {

Language::Language(QQmlEngine* engine, QObject* parent) : QObject(parent), engine_(engine) {
    if (engine_) engine_->setUiLanguage(code());
    connect(&Translations::instance(), &Translations::changed, this, [this] {
        if (engine_) {
            engine_->setUiLanguage(code());
            engine_->retranslate();
        }
        emit changed();
    });
}

QString Language::code() const { return Translations::instance().language(); }

}  // namespace sorimo
