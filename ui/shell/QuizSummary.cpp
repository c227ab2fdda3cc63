/*
 * Turns a session's counts into the title and lines shown after a quiz. describeSummary() leaves
 * out the lines that have nothing to tell, count() picks the singular or plural, and whenText()
 * words the next due time relative to now.
 */
#include "ui/shell/QuizSummary.h"

#include <QDateTime>
#include <QLocale>

#include "engine/Calendar.h"

namespace sorimo {

namespace {
QString count(std::int64_t n, const char* one, const char* many) {
    return n == 1 ? QString("1 ") + one : QLocale().toString(qlonglong(n)) + " " + many;
}

// "today", "tomorrow", "in 3 days", else the date ("on 12 Jan").
QString whenText(double due, double now) {
    // Day numbers are compared, not hours: something due in an hour but past the change of day is
    // "tomorrow". Overdue times give a negative difference and read "today".
    const std::int64_t days = localDayNumber(due) - localDayNumber(now);
    if (days <= 0) return "today";
    if (days == 1) return "tomorrow";
    if (days < 7) return QString("in %1 days").arg(days);
    const QDate date = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(due)).toLocalTime().date();
    return "on " + QLocale().toString(date, "d MMM");
}
}  // namespace

QuizSummary describeSummary(const QString& name, const SessionSummary& s, double now) {
    QuizSummary out;
    if (s.answers <= 0) return out;
    out.title = name.isEmpty() ? QStringLiteral("Quiz ended") : name + " ended";
    out.lines << count(s.answers, "answer", "answers") + ", " + QLocale().toString(qlonglong(s.correct)) + " right";
    if (s.newItems > 0) out.lines << count(s.newItems, "new item met", "new items met");
    if (s.nextDue) {
        // With 5 items, 5 due that day gives "all 5" and 3 gives "3 items"; a single item that is
        // due gives "it".
        const QString of = s.dueThatDay == s.items ? (s.items == 1 ? QString("it") : QString("all %1").arg(s.items))
                                                   : count(s.dueThatDay, "item", "items");
        out.lines << "Due again " + whenText(*s.nextDue, now) + ": " + of;
    }
    return out;
}

}  // namespace sorimo
