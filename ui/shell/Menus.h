#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <qqmlintegration.h>

#include "ui/shell/QuizSummary.h"
#include "ui/shell/Route.h"

namespace sorimo {

// One row of the main menu.
struct MenuRow {
    Q_GADGET
    Q_PROPERTY(QString japanese MEMBER japanese)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool minor MEMBER minor)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(sorimo::Route route MEMBER route)

public:
    QString japanese, label;
    bool minor = false;
    QString key;  // names the row for tests and accessibility
    Route route;
};

// One row of a section menu: a test entry, or the selection screen.
struct EntryRow {
    Q_GADGET
    QML_VALUE_TYPE(entryRow)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(sorimo::Route route MEMBER route)

public:
    QString label;
    Route route;
    friend bool operator==(const EntryRow&, const EntryRow&) = default;
};

// A section menu's texts: its title, its tests and its selection screen.
struct SectionRows {
    Q_GADGET
    QML_VALUE_TYPE(sectionRows)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QVariantList entries MEMBER entries)  // of EntryRow, in order
    Q_PROPERTY(sorimo::EntryRow selection MEMBER selection)

public:
    QString title;
    QVariantList entries;
    EntryRow selection;
};

// The rows of the main menu and of the section menus, for the screens, in
// the interface language: they notify when it changes.
class Menus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // MenuRow values, in order.
    Q_PROPERTY(QVariantList mainRows READ mainRows NOTIFY languageChanged)
    // SectionRows by section ("kanji").
    Q_PROPERTY(QVariantMap sections READ sections NOTIFY languageChanged)

public:
    explicit Menus(QObject* parent = nullptr);
    QVariantList mainRows() const;
    QVariantMap sections() const;
    // EntryRow values of a section's tests, in order.
    QVariantList sectionEntries(const QString& section) const;
    // The last row of a section menu: its selection screen ("Kanji selection").
    EntryRow selectionEntry(const QString& section) const;
    Q_INVOKABLE sorimo::Route aboutRoute() const { return Route::toAbout(); }
    Q_INVOKABLE sorimo::Route settingsRoute() const { return Route::toSettings(); }
    Q_INVOKABLE sorimo::QuizSummary noSummary() const { return {}; }
    Q_INVOKABLE sorimo::Route backupsRoute() const { return Route::toBackups(); }

signals:
    void languageChanged();
};

}  // namespace sorimo
