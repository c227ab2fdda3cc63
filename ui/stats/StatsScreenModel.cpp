#include "ui/stats/StatsScreenModel.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <map>

#include "tasks/Background.h"
#include "ui/shell/Palette.h"
#include "ui/shell/StatsBarSections.h"
#include "ui/shell/Services.h"

namespace sorimo {

StatsScreenModel::StatsScreenModel(QObject* parent) : QObject(parent) {}

void StatsScreenModel::reload() {
    SorimoDatabase* db = &uiDatabase();
    // A failed load keeps what the screen showed.
    runInBackground(writeQueue(), this, [db] { return loadStats(*db); },
                    [](StatsScreenModel& self, Outcome<StatsLoaded> r) { self.apply(std::move(r)); });
}

void StatsScreenModel::apply(Outcome<StatsLoaded> result) {
    errorText_ = result.value ? QString() : result.error;
    if (result.value) data_ = std::move(*result.value);
    loading_ = false;
    emit changed();
    emit reloaded();
}

void StatsScreenModel::toggleExpanded(const QString& key) {
    if (expanded_.contains(key)) expanded_.remove(key);
    else expanded_.insert(key);
    emit changed();
}

QVariantList StatsScreenModel::typeStats() const {
    QVariantList out;
    for (const TypeStat& t : data_.typeStats) {
        const ViewStats& s = t.stats;
        out.append(QVariantMap{
            {"key", t.key},
            {"title", t.title},
            {"learnedText", QString::number(s.good) + "/" + QString::number(s.bad + s.meh + s.good) + " learned"},
            {"sections", statsSectionsVariant(s)},
            {"accessible", statsAccessibleText(s)},
            {"expanded", expanded_.contains(t.key)},
            {"learned", QVariant::fromValue<qint64>(s.good)},
            {"partial", QVariant::fromValue<qint64>(s.meh)},
            {"unknown", QVariant::fromValue<qint64>(s.bad)},
            {"disabled", QVariant::fromValue<qint64>(s.disabled)},
            {"longScore", QString::asprintf("%.1f", t.longStats.longScoreSum)}});
    }
    return out;
}

QVariantList StatsScreenModel::dayStats() const {
    QVariantList out;
    for (const DayBar& d : data_.dayStats)
        out.append(QVariantMap{{"day", QVariant::fromValue<qint64>(d.day)},
                               {"asked", QVariant::fromValue<qint64>(d.asked)},
                               {"correct", QVariant::fromValue<qint64>(d.correct)}});
    return out;
}

namespace {
QString shortDate(std::int64_t day) {
    QDate date = QDateTime::fromSecsSinceEpoch(day * 86400, Qt::UTC).date();
    return QLocale().toString(date, QLocale::ShortFormat);
}
}  // namespace

QString StatsScreenModel::firstDay() const { return data_.dayStats.empty() ? QString() : shortDate(data_.dayStats.front().day); }
QString StatsScreenModel::lastDay() const { return data_.dayStats.empty() ? QString() : shortDate(data_.dayStats.back().day); }

QVariantList StatsScreenModel::sessions() const {
    QVariantList out;
    QLocale locale;
    for (size_t i = 0; i < data_.sessions.size() && i < static_cast<size_t>(kSessionsShown); ++i) {
        const SessionRow& s = data_.sessions[i];
        QDateTime when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(s.startTime * 1000.0)).toLocalTime();
        ViewStats bar{std::max<std::int64_t>(s.itemCount - s.correctCount, 0), 0,
                      std::min(s.itemCount, s.correctCount), 0};
        out.append(QVariantMap{
            {"id", QVariant::fromValue<qint64>(s.id)},
            {"when", locale.toString(when, QLocale::ShortFormat)},
            {"correctText", QString::number(s.correctCount) + "/" + QString::number(s.itemCount) + " correct"},
            {"uniqueText",
             QString::number(s.uniqueCorrectCount) + "/" + QString::number(s.uniqueItemCount) + " unique"},
            {"sections", statsSectionsVariant(bar)},
            {"accessible", statsAccessibleText(bar)}});
    }
    return out;
}

}  // namespace sorimo
