#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <qqmlintegration.h>
#include <vector>

#include "dictionary/ItemTypes.h"

namespace sorimo {

enum class SectionKind : int { hiragana = 0, katakana, kanji, word };
std::optional<SectionKind> sectionKindFromText(const QString& text);
QString text(SectionKind s);
// "Hiragana", "Katakana", "Kanji", "Vocabulary".
QString title(SectionKind s);
// The selection table of a section, by position: "hiragana", "katakana", "kanji", "word".
QString selectionTableText(SectionKind s);

struct TestEntry {
    QString label;
    std::vector<TestType> testTypes;
};
std::vector<TestEntry> testEntries(SectionKind s);

// A navigation destination. Equal when case and payload are equal.
struct Route {
    Q_GADGET
    QML_VALUE_TYPE(route)
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(QString section READ sectionText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<int> testTypes READ testTypeCodes)
    Q_PROPERTY(QString table MEMBER table)

public:
    enum class Kind { section, test, selection, stats, settings, about };

    static Route toSection(SectionKind s);
    static Route toTest(QString title, std::vector<TestType> types);
    static Route toSelection(QString table);
    static Route toStats();
    static Route toSettings();
    static Route toAbout();

    QString kindText() const;
    QString sectionText() const { return kind == Kind::section ? text(section) : QString(); }
    QList<int> testTypeCodes() const;

    Kind kind = Kind::stats;
    SectionKind section = SectionKind::hiragana;
    QString title;
    std::vector<TestType> testTypes;
    QString table;

    friend bool operator==(const Route& a, const Route& b);
};
size_t qHash(const Route& r, size_t seed = 0);

// The navigation path: routes pushed onto one stack rooted at the main menu.
// The screens' stack view follows its signals.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)

public:
    using QObject::QObject;
    const std::vector<Route>& path() const { return path_; }
    int depth() const { return static_cast<int>(path_.size()); }

    void push(const Route& r);
    Q_INVOKABLE void pushSection(const QString& section);
    Q_INVOKABLE void pushTest(const QString& title, const QList<int>& testTypes);
    Q_INVOKABLE void pushSelection(const QString& table);
    Q_INVOKABLE void pushStats();
    Q_INVOKABLE void pushSettings();
    Q_INVOKABLE void pushAbout();
    // Back: removes the last route.
    Q_INVOKABLE void pop();
    // A quiz ended: back to the section menu, if there is anything to leave.
    Q_INVOKABLE void exitTest();

signals:
    void pushed(const sorimo::Route& route);
    void popped();
    void depthChanged();

private:
    std::vector<Route> path_;
};

// The rows of the main menu and of the section menus, for the screens.
class Menus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Menus(QObject* parent = nullptr) : QObject(parent) {}
    // {japanese, label, minor, action}: action is a section text, "stats" or "settings".
    Q_INVOKABLE QVariantList mainRows() const;
    // {label, testTypes}
    Q_INVOKABLE QVariantList sectionEntries(const QString& section) const;
    Q_INVOKABLE QString sectionTitle(const QString& section) const;
    Q_INVOKABLE QString selectionTable(const QString& section) const;
};

}  // namespace sorimo
