#pragma once

#include <QString>
#include <QVariantList>
#include <qqmlintegration.h>
#include <vector>

#include "engine/Calendar.h"
#include "engine/ProgressStats.h"
#include "ui/shell/ItemHandle.h"

// What the progress screen shows, row by row: each list the screen binds to
// is a list of one of these, and each painted chart takes its series whole.
namespace sorimo {

// The bars of the activity chart (and of the review forecast), oldest first.
struct DayBarSeries {
    Q_GADGET
    QML_VALUE_TYPE(dayBarSeries)
    Q_PROPERTY(int count READ count)

public:
    std::vector<DayBar> days;
    int count() const { return static_cast<int>(days.size()); }
    friend bool operator==(const DayBarSeries&, const DayBarSeries&) = default;
};

// The line of learned items under a knowledge row, oldest first.
struct LearnedSeries {
    Q_GADGET
    QML_VALUE_TYPE(learnedSeries)
    Q_PROPERTY(int count READ count)

public:
    std::vector<LearnedPoint> points;
    int count() const { return static_cast<int>(points.size()); }
    friend bool operator==(const LearnedSeries&, const LearnedSeries&) = default;
};

// The calendar's cells, oldest first.
struct HeatSeries {
    Q_GADGET
    QML_VALUE_TYPE(heatSeries)
    Q_PROPERTY(int count READ count)

public:
    std::vector<HeatCell> cells;
    int count() const { return static_cast<int>(cells.size()); }
    friend bool operator==(const HeatSeries&, const HeatSeries&) = default;
};

// A month's name over the calendar's week where it starts.
struct MonthLabelRow {
    Q_GADGET
    Q_PROPERTY(int week MEMBER week)
    Q_PROPERTY(QString text MEMBER text)

public:
    int week = 0;
    QString text;
};

// One item and knowledge pair: its bar, and what its expanded row shows.
struct TypeStatRow {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString learnedText MEMBER learnedText)
    Q_PROPERTY(QVariantList sections MEMBER sections)  // of StatsSection
    Q_PROPERTY(QString accessible MEMBER accessible)
    Q_PROPERTY(bool expanded MEMBER expanded)
    Q_PROPERTY(qint64 learned MEMBER learned)
    Q_PROPERTY(qint64 partial MEMBER partial)
    Q_PROPERTY(qint64 unknown MEMBER unknown)
    Q_PROPERTY(qint64 disabled MEMBER disabled)
    Q_PROPERTY(QString longScore MEMBER longScore)
    Q_PROPERTY(sorimo::LearnedSeries line MEMBER line)
    Q_PROPERTY(QString lineText MEMBER lineText)
    Q_PROPERTY(QString recallText MEMBER recallText)
    // Set when some chosen items cannot be asked: "Of 546 you can be asked; …".
    Q_PROPERTY(QString askableText MEMBER askableText)

public:
    QString key, title, learnedText;
    QVariantList sections;
    QString accessible;
    bool expanded = false;
    qint64 learned = 0, partial = 0, unknown = 0, disabled = 0;
    QString longScore;
    LearnedSeries line;
    QString lineText, recallText, askableText;
};

// A recent session.
struct SessionStatRow {
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString when MEMBER when)
    Q_PROPERTY(QString name MEMBER name)  // the quiz ("Kanji to reading (日→ひ)"), "" when unknown
    Q_PROPERTY(QString correctText MEMBER correctText)
    Q_PROPERTY(QString uniqueText MEMBER uniqueText)
    Q_PROPERTY(QVariantList sections MEMBER sections)  // of StatsSection
    Q_PROPERTY(QString accessible MEMBER accessible)

public:
    qint64 id = 0;
    QString when, correctText, uniqueText;
    QString name;
    QVariantList sections;
    QString accessible;
};

// One of the hardest items of a type.
struct HardItemRow {
    Q_GADGET
    Q_PROPERTY(QString glyph MEMBER glyph)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QString wrongText MEMBER wrongText)
    Q_PROPERTY(sorimo::ItemHandle item MEMBER item)

public:
    QString glyph, caption, wrongText;
    ItemHandle item;
};

}  // namespace sorimo
