/*
 * Builds the options of the meanings-language picker in two steps. The constructor fills in the
 * plain language names, so there is something to show at once; componentComplete() then has the
 * dictionary's meanings counted in the background, and apply() rebuilds the labels with their
 * notes. The counts are kept, so a change of interface language rewrites the notes without another
 * read.
 */
#include "ui/shell/MeaningsLanguages.h"

#include <QCoreApplication>

#include "settings/Translations.h"
#include "tasks/Background.h"
#include "ui/shell/Services.h"
#include "settings/Translations.h"

namespace sorimo {

namespace {

QString ownName(DictLocale l) { return languages::ownName(QString::fromUtf8(text(l).data(), qsizetype(text(l).size()))); }

enum class Share { all, some, none };
// Whole-number test for 90 %: of 200 items, 180 with meanings give 1800 >= 1800 and count as all,
// 179 as some, 0 as none. A part with no items counts as all, so it adds no note.
Share shareOf(std::int64_t with, std::int64_t total) {
    if (total == 0 || with * 10 >= total * 9) return Share::all;
    return with == 0 ? Share::none : Share::some;
}

}  // namespace

QString meaningsLanguageLabel(DictLocale locale, const MeaningsCoverage& c) {
    const QString name = ownName(locale);
    if (locale == DictLocale::en) return name;
    const Share kanji = shareOf(c.kanjiWithMeanings, c.kanji), words = shareOf(c.wordsWithMeanings, c.words);
    if (kanji == Share::all && words == Share::all) return name;
    // %1 is the language's own name ("Deutsch"); the note says what the reader sees in English.
    auto note = [&](const char* text) { return QCoreApplication::translate("MeaningsLanguages", text).arg(name); };
    // Equal shares can only be none or some here, since all with all has returned above.
    if (kanji == words)
        return kanji == Share::none ? note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (meanings in English)"))
                                    : note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (some meanings in English)"));
    // One part missing, the other partly: "word and some kanji meanings".
    if (kanji != Share::all && words != Share::all)
        return kanji == Share::none
                   ? note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (kanji and some word meanings in English)"))
                   : note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (word and some kanji meanings in English)"));
    if (kanji != Share::all)
        return kanji == Share::none ? note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (kanji meanings in English)"))
                                    : note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (some kanji meanings in English)"));
    return words == Share::none ? note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (word meanings in English)"))
                                : note(QT_TRANSLATE_NOOP("MeaningsLanguages", "%1 (some word meanings in English)"));
}

MeaningsLanguages::MeaningsLanguages(QObject* parent) : QObject(parent) {
    for (DictLocale l : allDictLocales())
        options_.append(QVariant::fromValue(PickerOption{ownName(l), static_cast<int>(l)}));
    // The notes are in the interface language: a new one writes them again.
    connect(&Translations::instance(), &Translations::changed, this, [this] {
        // Until a read has succeeded there are no counts, and the plain names carry no note to
        // rewrite.
        if (coverage_) apply(*coverage_);
    });
}

void MeaningsLanguages::componentComplete() {
    SorimoDatabase* db = &uiDatabase();
    runInBackground(readPool(), this, [db] { return meaningsCoverage(*db); },
                    [](MeaningsLanguages& self, Outcome<std::array<MeaningsCoverage, 4>> r) {
                        if (r.value) self.apply(*r.value);  // else the plain names stay: they are still right
                    });
}

void MeaningsLanguages::apply(const std::array<MeaningsCoverage, 4>& coverage) {
    coverage_ = coverage;
    options_.clear();
    // The locale's number is both the index into the counts and the option's value, so it must
    // stay below 4 and match the order the counts come in.
    for (DictLocale l : allDictLocales())
        options_.append(QVariant::fromValue(
            PickerOption{meaningsLanguageLabel(l, coverage[static_cast<size_t>(l)]), static_cast<int>(l)}));
    emit optionsChanged();
}

}  // namespace sorimo
