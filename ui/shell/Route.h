#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/Selection.h"

namespace sorimo {

enum class SectionKind : int { hiragana = 0, katakana, kanji, word };
std::optional<SectionKind> sectionKindFromText(const QString& text);
QString text(SectionKind s);
// "Hiragana", "Katakana", "Kanji", "Vocabulary".
QString title(SectionKind s);
// The selection table of a section.
SelectionTable selectionTable(SectionKind s);

struct TestEntry {
    QString label;
    std::vector<TestType> testTypes;
};
std::vector<TestEntry> testEntries(SectionKind s);
// The section menu entry with exactly these test types, in this order, if any.
std::optional<std::pair<SectionKind, TestEntry>> entryFor(const std::vector<TestType>& types);
// The name a quiz of these test types goes by: its entry's label, else "".
QString quizName(const std::vector<TestType>& types);

// A navigation destination. Equal when case and payload are equal.
struct Route {
    Q_GADGET
    QML_VALUE_TYPE(route)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(QString section READ sectionText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<int> testTypes READ testTypeCodes)
    // The page a route shows and what it is given: the stack makes the page.
    Q_PROPERTY(QUrl page READ page)
    Q_PROPERTY(QVariantMap pageProperties READ pageProperties)

public:
    enum class Kind { section, test, selection, stats, settings, about, backups };
    Q_ENUM(Kind)

    static Route toSection(SectionKind s);
    static Route toTest(QString title, std::vector<TestType> types);
    static Route toSelection(SelectionTable table);
    static Route toStats();
    static Route toSettings();
    static Route toAbout();
    static Route toBackups();

    // The kind's name, for logs and test traces.
    QString kindText() const;
    QString sectionText() const { return kind == Kind::section ? text(section) : QString(); }
    QList<int> testTypeCodes() const;
    QUrl page() const;
    QVariantMap pageProperties() const;

    Kind kind = Kind::stats;
    SectionKind section = SectionKind::hiragana;
    QString title;
    std::vector<TestType> testTypes;
    SelectionTable table = SelectionTable::hiragana;

    friend bool operator==(const Route& a, const Route& b);
};
size_t qHash(const Route& r, size_t seed = 0);

}  // namespace sorimo
