/*
 * Makes the menu rows on demand, pairing each label in the current interface language with the
 * route it opens. No row is stored: when the language changes, languageChanged makes the bindings
 * read the properties again, and tr() then gives the new texts. The section menus are put together
 * from the same per-section methods that can be called alone.
 */
#include "ui/shell/Menus.h"

#include "settings/Translations.h"

namespace sorimo {

Menus::Menus(QObject* parent) : QObject(parent) {
    connect(&Translations::instance(), &Translations::changed, this, &Menus::languageChanged);
}

QVariantList Menus::mainRows() const {
    auto row = [](const char* jp, const QString& label, bool minor, const char* key, Route route) {
        return QVariant::fromValue(MenuRow{QString::fromUtf8(jp), label, minor, key, route});
    };
    // The labels are capitals in every language (the rows' Japanese says the same).
    return {row("ひらがな", tr("HIRAGANA"), false, "hiragana", Route::toSection(SectionKind::hiragana)),
            row("カタカナ", tr("KATAKANA"), false, "katakana", Route::toSection(SectionKind::katakana)),
            row("漢字", tr("KANJI"), false, "kanji", Route::toSection(SectionKind::kanji)),
            row("語彙", tr("VOCABULARY"), false, "word", Route::toSection(SectionKind::word)),
            row("進歩", tr("PROGRESS"), true, "stats", Route::toStats()),
            row("設定", tr("SETTINGS"), true, "settings", Route::toSettings())};
}

QVariantList Menus::sectionEntries(const QString& section) const {
    QVariantList out;
    auto s = sectionKindFromText(section);
    // A text that names no section gives an empty list.
    if (!s) return out;
    for (const TestEntry& e : testEntries(*s)) out.append(QVariant::fromValue(EntryRow{e.label, Route::toTest(e.label, e.testTypes)}));
    return out;
}

QVariantMap Menus::sections() const {
    QVariantMap out;
    // Each kind goes out as text and is parsed back by sectionEntries() and selectionEntry(), so
    // text() and sectionKindFromText() must agree; a text that failed to parse would leave its
    // section without rows.
    for (SectionKind s : {SectionKind::hiragana, SectionKind::katakana, SectionKind::kanji, SectionKind::word})
        out[text(s)] = QVariant::fromValue(SectionRows{title(s), sectionEntries(text(s)), selectionEntry(text(s))});
    return out;
}

EntryRow Menus::selectionEntry(const QString& section) const {
    auto s = sectionKindFromText(section);
    if (!s) return {};
    QString label;
    // Without a default case, a compiler that checks enum switches can report a new SectionKind
    // that has no label here.
    switch (*s) {
    case SectionKind::hiragana: label = tr("Hiragana selection"); break;
    case SectionKind::katakana: label = tr("Katakana selection"); break;
    case SectionKind::kanji: label = tr("Kanji selection"); break;
    case SectionKind::word: label = tr("Vocabulary selection"); break;
    }
    return EntryRow{label, Route::toSelection(selectionTable(*s))};
}

}  // namespace sorimo
