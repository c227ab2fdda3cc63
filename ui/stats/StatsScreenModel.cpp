/*
 * Turns one background load of practice figures into the rows, texts and calendar cells that the
 * progress screen binds to. reload() queues the load and apply() receives its outcome, stores it
 * in data_, derives the streak and calendar cells from it and then signals. The getters build
 * their rows, series and texts from that state when they are read, so state has to be updated
 * before the matching signal goes out. Taps on a calendar cell, a year, a tab or a type row change
 * a small piece of view state and signal only the section concerned. Day numbers count local
 * calendar dates since 1970 and are turned into dates in UTC.
 */
#include "ui/stats/StatsScreenModel.h"

#include "ui/shell/Route.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <map>

#include "tasks/Background.h"
#include "ui/shell/ItemHandle.h"
#include "ui/shell/Palette.h"
#include "ui/shell/Router.h"
#include "ui/shell/StatsBarSections.h"
#include "engine/Clock.h"
#include "ui/shell/Services.h"
#include "ui/shell/Numbers.h"
#include "settings/Translations.h"

namespace sorimo {

// Passing `this` as the context object ends the connection together with the model, so the lambda
// cannot run on a destroyed one.
StatsScreenModel::StatsScreenModel(QObject* parent) : QObject(parent) {
    // Every text of the screen is made from the figures: a new language shows them again.
    connect(&Translations::instance(), &Translations::changed, this, [this] {
        emit changed();
        emit calendarChanged();
        emit hardChanged();
        emit typeRowsChanged();
    });
}

// Settings are read here, before the job is queued, so the worker uses its own copies and never
// touches app_. Without an app the meanings fall back to English and the other two settings come
// from AppSettings::load().
void StatsScreenModel::reload() {
    SorimoDatabase* db = &uiDatabase();
    const DictLocale locale = app_ ? app_->settings().locale : DictLocale::en;
    const double target = (app_ ? app_->settings() : AppSettings::load()).spacedReview.targetRecall;
    const bool kanaWords = (app_ ? app_->settings() : AppSettings::load()).kanaWords;
    // A failed load keeps what the screen showed.
    runInBackground(writeQueue(), this,
                    [db, locale, target, kanaWords] {
                        QElapsedTimer timer;
                        timer.start();
                        StatsLoaded loaded = loadStats(*db, locale, target, kanaWords);
                        loaded.loadMs = timer.elapsed();
                        return loaded;
                    },
                    [](StatsScreenModel& self, Outcome<StatsLoaded> r) { self.apply(std::move(r)); });
}

// Takes over a finished load. On failure only the error text and the loading flag change, so
// data_, the calendar and the chosen tab stay as they were; the signals go out either way, since
// the error has to appear too.
void StatsScreenModel::apply(Outcome<StatsLoaded> result) {
    errorText_ = result.value ? QString() : result.error;
    if (result.value) {
        data_ = std::move(*result.value);
        // Must follow the assignment to data_ and come before the signals: the streak and the
        // cells are computed from the new byDay and today.
        rebuildCalendar();
        // Open on the first type with hard items, until the user picks a tab.
        if (!hardTabChosen_) {
            // With list sizes 0, 0, 5, 1 this ends on tab 2; if all the lists are empty it stays
            // on tab 0.
            hardTab_ = 0;
            for (size_t t = 0; t < data_.hardest.size(); ++t)
                if (!data_.hardest[t].empty()) {
                    hardTab_ = static_cast<int>(t);
                    break;
                }
        }
    }
    // Starts true and is cleared by the first outcome, good or bad; a later reload does not set it
    // again.
    loading_ = false;
    emit changed();
    emit calendarChanged();
    emit hardChanged();
    emit typeRowsChanged();
    emit reloaded();
}

// Recomputes what depends on data_.byDay, data_.today and yearsBack_, and leaves signalling to the
// caller. The streak is counted up to today whichever year is shown. yearsBack_ is kept, so a
// reload stays on the year the user turned to.
void StatsScreenModel::rebuildCalendar() {
    std::vector<std::int64_t> days;
    for (const auto& [day, counts] : data_.byDay)
        if (counts.answers > 0) days.push_back(day);
    streak_ = streak(days, data_.today);
    cells_ = heatmapCells(data_.byDay, data_.today, kHeatWeeks, yearsBack_);
    // The selection is an index into cells_, which has just been replaced, so the old index would
    // point at another day.
    selectedCell_ = -1;
}

// The day number already stands for a local date, so it is read back in UTC; applying the local
// zone again could shift it by a day. Day 1 gives 2 January 1970.
QString StatsScreenModel::dayCountsText(std::int64_t day, const DayCounts& c) {
    const QDate date = QDateTime::fromSecsSinceEpoch(day * 86400, Qt::UTC).date();
    const QString shown = QLocale().toString(date, QLocale::LongFormat);
    //: A day of the calendar, then what was answered on it.
    if (c.answers == 0) return tr("%1: no answers").arg(shown);
    // Each count has its own tr() because %Ln picks the plural form for a single number.
    return tr("%1: %2, %3, %4")
        .arg(shown, tr("%Ln answer(s)", nullptr, int(c.answers)), tr("%Ln correct", nullptr, int(c.correct)),
             tr("%Ln new item(s)", nullptr, int(c.learned)));
}

// The average covers earlier days that have answers: today is unfinished and would distort it, and
// days without practice are not counted. Earlier days of 30 and 41 answers give 71 / 2 = 35.5,
// shown as 36. With no earlier practice the second half is left out, which also avoids dividing by
// zero.
QString StatsScreenModel::todayText() const {
    std::int64_t total = 0, practised = 0;
    for (const auto& [day, counts] : data_.byDay)
        if (counts.answers > 0 && day < data_.today) {
            total += counts.answers;
            ++practised;
        }
    auto it = data_.byDay.find(data_.today);
    const std::int64_t today = it == data_.byDay.end() ? 0 : it->second.answers;
    QString text = tr("Today: %Ln answer(s)", nullptr, int(today));
    if (practised > 0)
        text += QString::fromUtf8(" · ") +
                tr("%Ln on an average day of practice", nullptr, int(std::llround(double(total) / double(practised))));
    return text;
}

// Looks only at the cell in the first row of each week. Those dates are seven days apart, so
// exactly one per month falls on day 1 to 7. If the calendar opens with a week starting on 9
// March, March gets no label and the first one is April's.
QVariantList StatsScreenModel::monthLabels() const {
    QVariantList out;
    int lastMonth = -1;
    for (const HeatCell& c : cells_) {
        if (c.weekday != 0) continue;
        const QDate date = QDateTime::fromSecsSinceEpoch(c.day * 86400, Qt::UTC).date();
        // A month is labelled at the first week that starts in it.
        if (date.month() != lastMonth && date.day() <= 7) {
            out.append(QVariant::fromValue(MonthLabelRow{c.week, QLocale().monthName(date.month(), QLocale::ShortFormat)}));
            lastMonth = date.month();
        }
    }
    return out;
}

// Seven entries, one per calendar row; the empty strings hold the place of the unnamed rows, so
// removing them would move the names to the wrong days.
QStringList StatsScreenModel::weekdayLabels() const {
    const QLocale locale;
    return {locale.dayName(1, QLocale::ShortFormat), {}, locale.dayName(3, QLocale::ShortFormat), {},
            locale.dayName(5, QLocale::ShortFormat), {}, {}};
}

// byDay is ordered by day and the cells run oldest first, so comparing the two first entries tells
// whether anything lies before the shown range.
bool StatsScreenModel::canGoBack() const {
    if (data_.byDay.empty()) return false;
    return !cells_.empty() && data_.byDay.begin()->first < cells_.front().day;
}

// The newest page has a fixed title. An earlier one is named after the years of its first and last
// cell: one year if they agree, otherwise a range such as 2023–2024.
QString StatsScreenModel::heatTitle() const {
    if (cells_.empty()) return {};
    auto year = [](std::int64_t day) { return QDateTime::fromSecsSinceEpoch(day * 86400, Qt::UTC).date().year(); };
    const int a = year(cells_.front().day), b = year(cells_.back().day);
    return yearsBack_ == 0 ? tr("The last 12 months") : (a == b ? QString::number(a) : QString("%1–%2").arg(a).arg(b));
}

QString StatsScreenModel::selectedDayText() const {
    if (selectedCell_ < 0 || selectedCell_ >= static_cast<int>(cells_.size())) return {};
    const HeatCell& c = cells_[static_cast<size_t>(selectedCell_)];
    return dayCountsText(c.day, c.counts);
}

// An index outside the cells, such as the -1 for a point that hits no cell, is ignored and the
// earlier selection stays.
void StatsScreenModel::selectCell(int index) {
    if (index < 0 || index >= static_cast<int>(cells_.size())) return;
    selectedCell_ = index;
    emit calendarChanged();
}

// yearsBack_ has to change before the rebuild, which reads it to choose the range of cells.
void StatsScreenModel::showEarlierYear() {
    if (!canGoBack()) return;
    ++yearsBack_;
    rebuildCalendar();
    emit calendarChanged();
}

void StatsScreenModel::showLaterYear() {
    if (yearsBack_ == 0) return;
    --yearsBack_;
    rebuildCalendar();
    emit calendarChanged();
}

// Does not load anything. QML assigns its bindings before componentComplete(), so the first load
// sees an app bound there; a later change reaches the figures with the next reload().
void StatsScreenModel::setApp(AppModel* a) {
    if (app_ == a) return;
    app_ = a;
    emit appChanged();
}

QString StatsScreenModel::fontFamily() const {
    return jpFontFamily(app_ ? app_->settings().fontType : AppSettings{}.fontType);
}

void StatsScreenModel::setHardTab(int tab) {
    if (tab < 0 || tab >= static_cast<int>(data_.hardest.size())) return;
    // Set before the check for an unchanged tab, so tapping the tab that is already open also
    // counts as a choice and later loads keep it.
    hardTabChosen_ = true;
    if (tab == hardTab_) return;
    hardTab_ = tab;
    emit hardChanged();
}

QVariantList StatsScreenModel::hardItems() const {
    QVariantList out;
    for (const HardItem& h : data_.hardest[static_cast<size_t>(hardTab_)]) {
        ItemHandle handle(h.item);
        // A word's row says what it means as well as how it reads.
        QString caption = handle.caption();
        // word() gives null for items that are not words; for a word only the first meaning is
        // added.
        if (const WordData* w = h.item.word(); w && !w->meanings.empty())
            caption += QString::fromUtf8(" · ") + QString::fromStdString(w->meanings.front());
        out.append(QVariant::fromValue(HardItemRow{
            handle.glyph(), caption, tr("%Ln wrong", "answers that were wrong", int(h.row.wrong)),
            handle}));
    }
    return out;
}

void StatsScreenModel::openHardItem(int index) {
    const auto& list = data_.hardest[static_cast<size_t>(hardTab_)];
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    // The model keeps its own copy of the item, so the open detail does not depend on the list,
    // which a reload replaces.
    detailTarget_ = list[static_cast<size_t>(index)].item;
    emit detailChanged();
}

void StatsScreenModel::closeDetail() {
    if (!detailTarget_) return;
    detailTarget_.reset();
    emit detailChanged();
}

// An invalid QVariant, which QML sees as undefined, means that no detail is open.
QVariant StatsScreenModel::detailTarget() const {
    return detailTarget_ ? QVariant::fromValue(ItemHandle(*detailTarget_)) : QVariant();
}

// Measures at most once per model.
void StatsScreenModel::noteShown(QQuickWindow* window) {
    if (timed_ || !window || !qEnvironmentVariableIsSet("SORIMO_TIMING")) return;
    timed_ = true;
    const qint64 loaded = Router::msSinceLastPush();
    const qint64 loadMs = data_.loadMs;
    // The handle is shared with the lambda because the lambda must disconnect itself after this
    // function has returned.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(window, &QQuickWindow::frameSwapped, this, [connection, loaded, loadMs] {
        if (!*connection) return;  // a second frame queued before the first arrived
        QObject::disconnect(*connection);
        *connection = {};
        qInfo("Progress screen: %lld ms from the tap to the figures drawn (loaded after %lld ms, the load itself %lld ms)",
              static_cast<long long>(Router::msSinceLastPush()), static_cast<long long>(loaded),
              static_cast<long long>(loadMs));
    });
    // Requests a frame, so that frameSwapped also comes when nothing else needs redrawing.
    window->update();
}

// Open rows are remembered by key, not by position, so they stay open when a reload rebuilds the
// list.
void StatsScreenModel::toggleExpanded(const QString& key) {
    if (expanded_.contains(key)) expanded_.remove(key);
    else expanded_.insert(key);
    emit typeRowsChanged();
}

namespace {
// Expects the points oldest first. No point, one point and several points each have their own
// sentence, since a range from a day to itself would say nothing.
QString learnedLineText(const std::vector<LearnedPoint>& points) {
    if (points.empty()) return StatsScreenModel::tr("Learned over time: shown after your first quiz of this kind.");
    auto date = [](std::int64_t day) {
        return QLocale().toString(QDateTime::fromSecsSinceEpoch(day * 86400, Qt::UTC).date(), QLocale::ShortFormat);
    };
    const QLocale locale;
    if (points.size() == 1)
        return StatsScreenModel::tr("Learned on %1: %2").arg(date(points.front().day), locale.toString(points.front().learned));
    //: Items learned at the first and at the last day of the line: "Learned: 12 on 01/03/2026 → 340 on 31/12/2026".
    return StatsScreenModel::tr("Learned: %1 on %2 → %3 on %4")
        .arg(locale.toString(points.front().learned), date(points.front().day), locale.toString(points.back().learned),
             date(points.back().day));
}
}  // namespace

namespace {
// The heading of an item and knowledge pair's row.
QString pairTitle(const std::string& key) {
    // The map is built once and holds untranslated source texts; tr() runs at each lookup, so a
    // changed language takes effect. The context named in the macros must match the class whose
    // tr() is called.
    static const std::map<std::string, const char*> titles{
        {"hiragana_reading", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Hiragana reading")},
        {"katakana_reading", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Katakana reading")},
        {"hiragana_strokes", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Hiragana writing")},
        {"katakana_strokes", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Katakana writing")},
        {"kanji_reading", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Kanji reading")},
        {"kanji_meaning", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Kanji meaning")},
        {"kanji_strokes", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Kanji writing")},
        {"word_reading", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Word reading")},
        {"word_meaning", QT_TRANSLATE_NOOP("sorimo::StatsScreenModel", "Word meaning")}};
    auto it = titles.find(key);
    // A key without a title is shown as it is.
    return it == titles.end() ? QString::fromStdString(key) : StatsScreenModel::tr(it->second);
}
}  // namespace

QVariantList StatsScreenModel::typeStats() const {
    QVariantList out;
    for (const TypeStat& t : data_.typeStats) {
        const ViewStats& s = t.stats;
        const QString key = QString::fromStdString(t.key);
        TypeStatRow row;
        row.key = key;
        row.title = pairTitle(t.key);
        // Disabled items are left out of the total: 50 bad, 18 meh and 12 good give "12/80
        // learned", however many are disabled.
        const std::int64_t askable = s.bad + s.meh + s.good;
        //: Items learned of those that can be asked: "12/80 learned".
        row.learnedText = tr("%1/%2 learned").arg(QLocale().toString(qlonglong(s.good)), QLocale().toString(qlonglong(askable)));
        if (t.leftOut > 0)
            row.askableText = tr("Of %1 you can be asked; %2 more chosen are not (%3).")
                                  .arg(QLocale().toString(qlonglong(askable)), QLocale().toString(qlonglong(t.leftOut)),
                                       t.key.ends_with("_strokes") ? tr("no stroke data") : tr("words written in kana alone"));
        row.sections = statsSectionsVariant(s);
        row.accessible = statsAccessibleText(s);
        row.expanded = expanded_.contains(key);
        row.learned = s.good;
        row.partial = s.meh;
        row.unknown = s.bad;
        row.disabled = s.disabled;
        row.longScore = QLocale().toString(t.longStats.longScoreSum, 'f', 1);
        row.line = {t.learnedOverTime};
        row.lineText = learnedLineText(t.learnedOverTime);
        // With no met items the text stays empty. predictedRecall is a fraction, so 0.8 is passed
        // on as 80 percent.
        if (t.metEnabled > 0)
            row.recallText = tr("You would recall %1 of these today (%2 met).")
                                 .arg(percentText(100 * t.predictedRecall), QLocale().toString(qlonglong(t.metEnabled)));
        out.append(QVariant::fromValue(row));
    }
    return out;
}

// Entry 0 of the forecast is today, so with today = 20000 the third entry becomes day 20002. The
// reviews due go into the bar's asked count and correct stays 0. A forecast of zeros alone gives
// an empty series instead of a row of empty bars.
DayBarSeries StatsScreenModel::forecastDays() const {
    DayBarSeries out;
    const std::int64_t today = localDayNumber(currentTime());
    bool any = false;
    for (std::int64_t n : data_.forecast) any = any || n > 0;
    if (!any) return out;
    for (size_t d = 0; d < data_.forecast.size(); ++d)
        out.days.push_back({today + static_cast<std::int64_t>(d), data_.forecast[d], 0});
    return out;
}

QString StatsScreenModel::forecastText() const {
    if (data_.forecast.empty()) return {};
    std::int64_t week = 0;
    // The week starts with today, so today's reviews are part of both numbers: 3, 1, 0, 2, 0, 0,
    // 4, 9 reads as 3 due today and 10 in the coming week.
    for (size_t d = 0; d < data_.forecast.size() && d < 7; ++d) week += data_.forecast[d];
    if (week == 0 && data_.forecast.front() == 0) return {};
    //: Reviews falling due: today's count, then the next seven days'.
    return tr("%1 due today, %2 in the coming week.")
        .arg(QLocale().toString(qlonglong(data_.forecast.front())), QLocale().toString(qlonglong(week)));
}

namespace {
QString shortDate(std::int64_t day) {
    QDate date = QDateTime::fromSecsSinceEpoch(day * 86400, Qt::UTC).date();
    return QLocale().toString(date, QLocale::ShortFormat);
}
}  // namespace

// dayStats runs oldest first, so its two ends are the dates for the chart's edges; both are empty
// without practice.
QString StatsScreenModel::firstDay() const { return data_.dayStats.empty() ? QString() : shortDate(data_.dayStats.front().day); }
QString StatsScreenModel::lastDay() const { return data_.dayStats.empty() ? QString() : shortDate(data_.dayStats.back().day); }

QVariantList StatsScreenModel::sessions() const {
    QVariantList out;
    QLocale locale;
    for (size_t i = 0; i < data_.sessions.size() && i < static_cast<size_t>(kSessionsShown); ++i) {
        const SessionRow& s = data_.sessions[i];
        // startTime is in seconds with a fraction; multiplying before the cast keeps the
        // milliseconds.
        QDateTime when = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(s.startTime * 1000.0)).toLocalTime();
        // The limits keep the bar's parts between 0 and itemCount: 10 asked and 7 correct give 3
        // and 7, while a correctCount of 12 would give 0 and 10.
        ViewStats bar{std::max<std::int64_t>(s.itemCount - s.correctCount, 0), 0,
                      std::min(s.itemCount, s.correctCount), 0};
        out.append(QVariant::fromValue(SessionStatRow{
            s.id, locale.toString(when, QLocale::ShortFormat),
            tr("%1/%2 correct").arg(locale.toString(qlonglong(s.correctCount)), locale.toString(qlonglong(s.itemCount))),
            //: Of the different items asked in a session, how many were right: "8/10 unique".
            tr("%1/%2 unique").arg(locale.toString(qlonglong(s.uniqueCorrectCount)), locale.toString(qlonglong(s.uniqueItemCount))),
            quizName(s.testTypes), statsSectionsVariant(bar), statsAccessibleText(bar)}));
    }
    return out;
}

}  // namespace sorimo
