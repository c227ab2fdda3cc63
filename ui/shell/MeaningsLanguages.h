#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <array>
#include <optional>
#include <qqmlintegration.h>

#include "dictionary/Dictionary.h"

namespace sorimo {

// One option of a settings picker.
struct PickerOption {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(int value MEMBER value)

public:
    QString text;
    int value = 0;
};

// A meanings language as the settings offer it: its own name, and what of it
// the reader sees in English because the sources lack it ("Deutsch (kanji
// meanings in English)"). A part counts as missing below 90 % of its items.
QString meaningsLanguageLabel(DictLocale locale, const MeaningsCoverage& coverage);

// The meanings-language picker's options: the plain names at once, then the
// labels from the dictionary's counts (one read on the read pool when made; a
// failed read keeps the plain names).
class MeaningsLanguages : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList options READ options NOTIFY optionsChanged)  // of PickerOption

public:
    explicit MeaningsLanguages(QObject* parent = nullptr);
    void classBegin() override {}
    void componentComplete() override;
    QVariantList options() const { return options_; }
    void apply(const std::array<MeaningsCoverage, 4>& coverage);

signals:
    void optionsChanged();

private:
    QVariantList options_;
    std::optional<std::array<MeaningsCoverage, 4>> coverage_;
};

}  // namespace sorimo
