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
#include "ui/quiz/QuizWidgets.h"
#include "ui/shell/Services.h"

namespace sorimo {

std::vector<DayBar> groupByDay(const std::vector<DayStatistics>& sessions) {
    std::map<std::int64_t, DayBar> byDay;
    for (const DayStatistics& s : sessions) {
        std::int64_t day = 0;
        truncateToInt64(s.timestamp / 86400.0, day);
        DayBar& b = byDay[day];
        b.day = day;
        b.asked += s.askedCount;
        b.correct += s.correctCount;
    }
    std::vector<DayBar> out;
    for (auto& [day, bar] : byDay) out.push_back(bar);
    if (out.size() > 30) out.erase(out.begin(), out.end() - 30);
    return out;
}

ChartGeometry chartGeometry(double W, double H, const std::vector<DayBar>& days, double labelHeight) {
    ChartGeometry g;
    if (days.empty()) return g;
    for (const DayBar& d : days) g.maxY = std::max(g.maxY, std::max<std::int64_t>(d.asked, 1));
    // A label sits just above its grid line, and never sticks out of the chart.
    auto y = [&](double fraction) {
        double centre = H * (1.0 - fraction) - 2.0 - labelHeight / 2;
        return std::clamp(centre, labelHeight / 2, std::max(labelHeight / 2, H - labelHeight / 2));
    };
    g.labels.push_back({QString::number(g.maxY), y(1.0)});
    g.labels.push_back({QString::number((g.maxY + 1) / 2), y(0.5)});
    double n = static_cast<double>(days.size());
    double slot = W / n;
    double gap = slot * 0.15;
    double radius = std::min(slot * 0.35 * 0.5, 3.0);
    for (size_t i = 0; i < days.size(); ++i) {
        ChartGeometry::Bar b;
        b.x = slot * static_cast<double>(i) + gap;
        b.width = slot - 2 * gap;
        b.radius = radius;
        b.askedTop = H - H * static_cast<double>(days[i].asked) / static_cast<double>(g.maxY);
        b.correctTop = H - H * static_cast<double>(days[i].correct) / static_cast<double>(g.maxY);
        g.bars.push_back(b);
    }
    return g;
}

namespace {
std::int64_t cellInt(const SqlValue& v) { return v.toInt(); }
}  // namespace

StatsLoaded loadStats(SorimoDatabase& db) {
    StatsLoaded out;
    struct Row {
        const char* key;
        const char* title;
        ItemType item;
        KnowledgeType knowledge;
    };
    const Row rows[] = {{"hiragana_reading", "Hiragana reading", ItemType::hiragana, KnowledgeType::reading},
                        {"katakana_reading", "Katakana reading", ItemType::katakana, KnowledgeType::reading},
                        {"kanji_reading", "Kanji reading", ItemType::kanji, KnowledgeType::reading},
                        {"kanji_meaning", "Kanji meaning", ItemType::kanji, KnowledgeType::meaning},
                        {"kanji_strokes", "Kanji writing", ItemType::kanji, KnowledgeType::strokes},
                        {"word_reading", "Word reading", ItemType::word, KnowledgeType::reading},
                        {"word_meaning", "Word meaning", ItemType::word, KnowledgeType::meaning}};
    for (const Row& r : rows) {
        LearningDbView view = LearningDbView::forPair(db, r.item, r.knowledge);
        out.typeStats.push_back({r.key, r.title, view.getViewStats(std::nullopt), view.getLongStats()});
    }
    out.dayStats = groupByDay(getAskedItem(db));
    for (const SqlRow& r : db.sql.rows("SELECT id, start_time, item_count, correct_count, unique_item_count, "
                                       "unique_correct_count FROM sessions WHERE end_time IS NOT NULL ORDER BY "
                                       "start_time DESC LIMIT 50")) {
        if (r.size() < 6) continue;
        SessionRow s;
        if (!r[0].readInt(s.id)) continue;
        if (r[1].isInt()) s.startTime = static_cast<double>(r[1].intValue());
        else if (r[1].isReal()) s.startTime = r[1].realValue();
        else continue;
        s.itemCount = cellInt(r[2]);
        s.correctCount = cellInt(r[3]);
        s.uniqueItemCount = cellInt(r[4]);
        s.uniqueCorrectCount = cellInt(r[5]);
        out.sessions.push_back(s);
    }
    return out;
}

StatsScreenModel::StatsScreenModel(QObject* parent) : QObject(parent) {}

void StatsScreenModel::reload() {
    SorimoDatabase* db = &uiDatabase();
    // A failed load keeps what the screen showed.
    runInBackground(writeQueue(), this, [db] { return loadStats(*db); },
                    [](StatsScreenModel& self, Outcome<StatsLoaded> r) { self.apply(std::move(r.value)); });
}

void StatsScreenModel::apply(std::optional<StatsLoaded> result) {
    if (result) data_ = std::move(*result);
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

ActivityChart::ActivityChart(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void ActivityChart::setDays(const QVariantList& d) {
    days_ = d;
    emit daysChanged();
    update();
}

void ActivityChart::paint(QPainter* painter) {
    std::vector<DayBar> days;
    for (const QVariant& v : days_) {
        QVariantMap m = v.toMap();
        days.push_back({m["day"].toLongLong(), m["asked"].toLongLong(), m["correct"].toLongLong()});
    }
    if (days.empty()) return;
    const double W = width(), H = height();
    QFont f(QString::fromLatin1(kUiFontFamily));
    f.setPixelSize(9);
    QFontMetricsF fm(f);
    ChartGeometry g = chartGeometry(W, H, days, fm.height());
    painter->setRenderHint(QPainter::Antialiasing);
    QColor grid(60, 60, 67, static_cast<int>(0.29 * 255 * 0.5));
    painter->setPen(QPen(grid, 0.5));
    for (double y : {H, H * 0.5, 0.0}) painter->drawLine(QPointF(0, y), QPointF(W, y));
    QColor asked = Palette::itemBad();
    asked.setAlphaF(0.55);
    painter->setPen(Qt::NoPen);
    for (const auto& b : g.bars) {
        painter->setBrush(asked);
        painter->drawRoundedRect(QRectF(b.x, b.askedTop, b.width, H - b.askedTop), b.radius, b.radius);
        painter->setBrush(Palette::itemGood());
        painter->drawRoundedRect(QRectF(b.x, b.correctTop, b.width, H - b.correctTop), b.radius, b.radius);
    }
    // The value labels go over the bars, so that the first bar never hides them.
    painter->setFont(f);
    painter->setPen(QColor(60, 60, 67, 153));
    for (const auto& label : g.labels) {
        // Baseline so that the text box (ascent + descent) is centred on label.y.
        painter->drawText(QPointF(2, label.y - fm.height() / 2 + fm.ascent()), label.text);
    }
}

}  // namespace sorimo
