/*
 * Turns what the user can open into values: the sections with their names and quizzes, and the
 * Route that carries one destination. testEntries is the one list of quizzes; entryFor searches it
 * and quizName takes its label from there, so a quiz added to the list is found by both. A Route
 * is built by a factory that sets the kind and the payload that kind uses. Equality, hash, page
 * and page properties each switch on the kind again, so a new kind with a payload needs a case in
 * all of them.
 */
#include "ui/shell/Route.h"

#include <QCoreApplication>
#include <QHash>

namespace sorimo {

namespace {
//: A quiz that mixes every kind of question of its section.
const char* const mixed = QT_TRANSLATE_NOOP("Route", "Custom test (mixed)");
}  // namespace

// Reads back what text() writes. The match is exact and case-sensitive, so "Kanji" or an empty
// string gives nullopt and the caller must handle it.
std::optional<SectionKind> sectionKindFromText(const QString& t) {
    if (t == "hiragana") return SectionKind::hiragana;
    if (t == "katakana") return SectionKind::katakana;
    if (t == "kanji") return SectionKind::kanji;
    if (t == "word") return SectionKind::word;
    return std::nullopt;
}

// These words are keys, not labels: they are never translated, and sectionKindFromText must know
// each of them. The page properties of a section carry them too.
QString text(SectionKind s) {
    switch (s) {
    case SectionKind::hiragana: return "hiragana";
    case SectionKind::katakana: return "katakana";
    case SectionKind::kanji: return "kanji";
    case SectionKind::word: return "word";
    }
    // Reached only by a number cast to the enum that names no section; each enumerator returns
    // above.
    return {};
}

// Translated at each call, so a title asked for after a change of language comes in the new one.
QString title(SectionKind s) {
    switch (s) {
    case SectionKind::hiragana: return QCoreApplication::translate("Route", "Hiragana");
    case SectionKind::katakana: return QCoreApplication::translate("Route", "Katakana");
    case SectionKind::kanji: return QCoreApplication::translate("Route", "Kanji");
    case SectionKind::word: return QCoreApplication::translate("Route", "Vocabulary");
    }
    return {};
}

// Compares whole lists, order included: {wordToReading, readingToWord} matches nothing, since the
// word section has each of the two alone and a mixed quiz of four.
std::optional<std::pair<SectionKind, TestEntry>> entryFor(const std::vector<TestType>& types) {
    if (types.empty()) return std::nullopt;
    // Builds the entries of one section after another and returns a copy of the first match, with
    // the section it came from.
    for (SectionKind s : {SectionKind::hiragana, SectionKind::katakana, SectionKind::kanji, SectionKind::word})
        for (const TestEntry& e : testEntries(s))
            if (e.testTypes == types) return std::pair{s, e};
    return std::nullopt;
}

QString quizName(const std::vector<TestType>& types) {
    auto e = entryFor(types);
    return e ? e->second.label : QString();
}

// The cast holds only while both enums number their sections alike: kanji is 2 here and must be 2
// there.
SelectionTable selectionTable(SectionKind s) { return static_cast<SelectionTable>(static_cast<int>(s)); }
// Compares the last value, so it stops the build when a section is added before word in one enum
// alone. The order of the earlier ones has to be kept by hand.
static_assert(int(SectionKind::word) == int(SelectionTable::word));

// Makes the list anew at each call, with the labels in the current language. Keep test types out
// of these labels' wording: entryFor goes by the types, never by the text.
std::vector<TestEntry> testEntries(SectionKind s) {
    using T = TestType;
    // Each name shows its quiz by an example; the example's Japanese stays as it is.
    auto name = [](const char* text) { return QCoreApplication::translate("Route", text); };
    switch (s) {
    case SectionKind::hiragana:
        return {{QCoreApplication::translate("Route", "Hiragana to romaji quiz (ひ→hi)"), {T::hiraganaToRomaji}},
                {QCoreApplication::translate("Route", "Hiragana to romaji writing (ひ→hi)"), {T::hiraganaToRomajiText}},
                {QCoreApplication::translate("Route", "Romaji to hiragana (hi→ひ)"), {T::romajiToHiragana}},
                {QCoreApplication::translate("Route", "Hiragana drawing"), {T::hiraganaDrawing}}};
    case SectionKind::katakana:
        return {{QCoreApplication::translate("Route", "Katakana to romaji (ヒ→hi)"), {T::katakanaToRomaji}},
                {QCoreApplication::translate("Route", "Katakana to romaji writing (ヒ→hi)"), {T::katakanaToRomajiText}},
                {QCoreApplication::translate("Route", "Romaji to katakana (hi→ヒ)"), {T::romajiToKatakana}},
                {QCoreApplication::translate("Route", "Katakana drawing"), {T::katakanaDrawing}}};
    // The mixed quiz lists all six types of the entries above it. A kanji type added as its own
    // entry joins the mix only when it is added there as well.
    case SectionKind::kanji:
        return {{QCoreApplication::translate("Route", "Kanji to reading (日→ひ)"), {T::kanjiToReading}},
                {QCoreApplication::translate("Route", "Reading to kanji (ひ→日)"), {T::readingToKanji}},
                //: The example's "day" is the meaning of 日: translate it.
                {QCoreApplication::translate("Route", "Kanji to meaning (日→day)"), {T::kanjiToMeaning}},
                //: The example's "day" is the meaning of 日: translate it.
                {QCoreApplication::translate("Route", "Meaning to kanji (day→日)"), {T::meaningToKanji}},
                {QCoreApplication::translate("Route", "Kanji composition (休→亻+木)"), {T::kanjiComposition}},
                {QCoreApplication::translate("Route", "Kanji drawing"), {T::kanjiDrawing}},
                {name(mixed),
                 {T::kanjiToReading, T::readingToKanji, T::kanjiToMeaning, T::meaningToKanji, T::kanjiComposition,
                  T::kanjiDrawing}}};
    case SectionKind::word:
        return {{QCoreApplication::translate("Route", "Word to reading (日の出→ひので)"), {T::wordToReading}},
                {QCoreApplication::translate("Route", "Reading to word (ひので→日の出)"), {T::readingToWord}},
                //: The example's "sunrise" is the meaning of 日の出: translate it.
                {QCoreApplication::translate("Route", "Word to meaning (日の出→sunrise)"), {T::wordToMeaning}},
                //: The example's "sunrise" is the meaning of 日の出: translate it.
                {QCoreApplication::translate("Route", "Meaning to word (sunrise→日の出)"), {T::meaningToWord}},
                {name(mixed), {T::wordToReading, T::readingToWord, T::wordToMeaning, T::meaningToWord}}};
    }
    return {};
}

Route Route::toSection(SectionKind s) {
    Route r;
    r.kind = Kind::section;
    r.section = s;
    return r;
}
// Takes both arguments by value and moves them in, so a caller that passes temporaries pays for no
// copy.
Route Route::toTest(QString t, std::vector<TestType> types) {
    Route r;
    r.kind = Kind::test;
    r.title = std::move(t);
    r.testTypes = std::move(types);
    return r;
}
Route Route::toSelection(SelectionTable table) {
    Route r;
    r.kind = Kind::selection;
    r.table = table;
    return r;
}
// A default Route already is the stats route, because kind starts as Kind::stats. Changing that
// default in the header changes this destination.
Route Route::toStats() { return Route{}; }
Route Route::toSettings() {
    Route r;
    r.kind = Kind::settings;
    return r;
}
Route Route::toAbout() {
    Route r;
    r.kind = Kind::about;
    return r;
}

Route Route::toBackups() {
    Route r;
    r.kind = Kind::backups;
    return r;
}

QString Route::kindText() const {
    switch (kind) {
    case Kind::section: return "section";
    case Kind::test: return "test";
    case Kind::selection: return "selection";
    case Kind::stats: return "stats";
    case Kind::settings: return "settings";
    case Kind::about: return "about";
    case Kind::backups: return "backups";
    }
    return {};
}

// QML and the hash get plain numbers, from code() and not from the enum's position.
QList<int> Route::testTypeCodes() const {
    QList<int> codes;
    for (TestType t : testTypes) codes.append(static_cast<int>(code(t)));
    return codes;
}

// Looks only at the payload the kind uses. Two section routes for kanji are equal even if their
// titles differ, while two test routes with the same types but different titles are not.
bool operator==(const Route& a, const Route& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Route::Kind::section: return a.section == b.section;
    case Route::Kind::test: return a.title == b.title && a.testTypes == b.testTypes;
    case Route::Kind::selection: return a.table == b.table;
    default: return true;
    }
}

// Mixes in the same fields that operator== compares, as equal routes must have equal hashes. A
// field added here but not there would break lookups.
size_t qHash(const Route& r, size_t seed) {
    size_t h = ::qHash(static_cast<int>(r.kind), seed);
    switch (r.kind) {
    case Route::Kind::section: return h ^ ::qHash(static_cast<int>(r.section), seed);
    case Route::Kind::test: return h ^ ::qHash(r.title, seed) ^ ::qHash(r.testTypeCodes(), seed);
    case Route::Kind::selection: return h ^ ::qHash(static_cast<int>(r.table), seed);
    default: return h;
    }
}

QUrl Route::page() const {
    switch (kind) {
    case Kind::section: return QUrl("qrc:/qt/qml/Sorimo/shell/SectionMenu.qml");
    case Kind::test: return QUrl("qrc:/qt/qml/Sorimo/quiz/TestScreen.qml");
    case Kind::selection: return QUrl("qrc:/qt/qml/Sorimo/selection/SelectionScreen.qml");
    case Kind::stats: return QUrl("qrc:/qt/qml/Sorimo/stats/StatsScreen.qml");
    case Kind::settings: return QUrl("qrc:/qt/qml/Sorimo/shell/SettingsScreen.qml");
    case Kind::about: return QUrl("qrc:/qt/qml/Sorimo/shell/AboutScreen.qml");
    case Kind::backups: return QUrl("qrc:/qt/qml/Sorimo/shell/BackupsScreen.qml");
    }
    return {};
}

// The keys must match the property names of the page that page() returns for the same kind. Kinds
// without a payload give an empty map.
QVariantMap Route::pageProperties() const {
    switch (kind) {
    case Kind::section: return {{"section", text(section)}};
    case Kind::test: return {{"title", title}, {"testTypes", QVariant::fromValue(testTypeCodes())}};
    case Kind::selection: return {{"table", static_cast<int>(table)}};
    default: return {};
    }
}

}  // namespace sorimo
