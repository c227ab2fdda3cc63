/*
 * Supplies the menus' rows as values that pair a label with a ready-made route, so a screen can
 * navigate without knowing how a destination is built. Section menus start from a text key, which
 * is parsed again on each call.
 */
#include "ui/shell/Menus.h"

namespace sorimo {

QVariantList Menus::mainRows() const {
    auto row = [](const char* jp, const char* label, bool minor, const char* key, Route route) {
        return QVariant::fromValue(MenuRow{QString::fromUtf8(jp), QString::fromUtf8(label), minor, key, route});
    };
    return {row("ひらがな", "HIRAGANA", false, "hiragana", Route::toSection(SectionKind::hiragana)),
            row("カタカナ", "KATAKANA", false, "katakana", Route::toSection(SectionKind::katakana)),
            row("漢字", "KANJI", false, "kanji", Route::toSection(SectionKind::kanji)),
            row("語彙", "VOCABULARY", false, "word", Route::toSection(SectionKind::word)),
            row("進歩", "PROGRESS", true, "stats", Route::toStats()),
            row("設定", "SETTINGS", true, "settings", Route::toSettings())};
}

QVariantList Menus::sectionEntries(const QString& section) const {
    QVariantList out;
    auto s = sectionKindFromText(section);
    // An unknown key gives an empty list here, and an empty title or a default row in the methods
    // below.
    if (!s) return out;
    // The label serves twice, as the row's text and as the title of the test it opens.
    for (const TestEntry& e : testEntries(*s)) out.append(QVariant::fromValue(EntryRow{e.label, Route::toTest(e.label, e.testTypes)}));
    return out;
}

QString Menus::sectionTitle(const QString& section) const {
    auto s = sectionKindFromText(section);
    return s ? title(*s) : QString();
}

EntryRow Menus::selectionEntry(const QString& section) const {
    auto s = sectionKindFromText(section);
    if (!s) return {};
    return EntryRow{title(*s) + " selection", Route::toSelection(selectionTable(*s))};
}

}  // namespace sorimo
