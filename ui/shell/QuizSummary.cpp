#include "ui/shell/QuizSummary.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include "engine/Calendar.h"

namespace sorimo {

namespace {
// "today", "tomorrow", "in 3 days", else the date ("on 12 Jan").
QString whenText(double due, double now) {
    const std::int64_t days = localDayNumber(due) - localDayNumber(now);
    if (days <= 0) return QCoreApplication::translate("QuizSummary", "today");
    if (days == 1) return QCoreApplication::translate("QuizSummary", "tomorrow");
    if (days < 7) return QCoreApplication::translate("QuizSummary", "in %Ln day(s)", nullptr, int(days));
    const QDate date = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(due)).toLocalTime().date();
    //: A date a few weeks ahead: "on 12 Jan". The format in between is translated apart.
    return QCoreApplication::translate("QuizSummary", "on %1")
        .arg(QLocale().toString(date, QCoreApplication::translate("QuizSummary", "d MMM", "date format: day, short month")));
}
}  // namespace

QuizSummary describeSummary(const QString& name, const SessionSummary& s, double now) {
    QuizSummary out;
    if (s.answers <= 0) return out;
    out.title = name.isEmpty() ? QCoreApplication::translate("QuizSummary", "Quiz ended")
                               : QCoreApplication::translate("QuizSummary", "%1 ended").arg(name);
    //: Two counts of a quiz, as a list: "12 answers, 10 right".
    out.lines << QCoreApplication::translate("QuizSummary", "%1, %2")
                     .arg(QCoreApplication::translate("QuizSummary", "%Ln answer(s)", nullptr, int(s.answers)),
                          QCoreApplication::translate("QuizSummary", "%Ln right", nullptr, int(s.correct)));
    if (s.newItems > 0)
        out.lines << QCoreApplication::translate("QuizSummary", "%Ln new item(s) met", nullptr, int(s.newItems));
    if (s.nextDue) {
        const QString of = s.dueThatDay == s.items
                               ? (s.items == 1 ? QCoreApplication::translate("QuizSummary", "it", "the one item met")
                                               : QCoreApplication::translate("QuizSummary", "all %Ln", "every item met",
                                                                             int(s.items)))
                               : QCoreApplication::translate("QuizSummary", "%Ln item(s)", nullptr, int(s.dueThatDay));
        //: When the items of the quiz fall due again, and which: "Due again tomorrow: all 12".
        out.lines << QCoreApplication::translate("QuizSummary", "Due again %1: %2").arg(whenText(*s.nextDue, now), of);
    }
    return out;
}

}  // namespace sorimo
