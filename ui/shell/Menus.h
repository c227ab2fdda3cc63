#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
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
};

// The rows of the main menu and of the section menus, for the screens.
class Menus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Menus(QObject* parent = nullptr) : QObject(parent) {}
    // MenuRow values, in order.
    Q_INVOKABLE QVariantList mainRows() const;
    // EntryRow values of a section's tests, in order.
    Q_INVOKABLE QVariantList sectionEntries(const QString& section) const;
    Q_INVOKABLE QString sectionTitle(const QString& section) const;
    // The last row of a section menu: its selection screen ("Kanji selection").
    Q_INVOKABLE sorimo::EntryRow selectionEntry(const QString& section) const;
    Q_INVOKABLE sorimo::Route aboutRoute() const { return Route::toAbout(); }
    Q_INVOKABLE sorimo::Route settingsRoute() const { return Route::toSettings(); }
    Q_INVOKABLE sorimo::QuizSummary noSummary() const { return {}; }
    Q_INVOKABLE sorimo::Route backupsRoute() const { return Route::toBackups(); }
};

}  // namespace sorimo
