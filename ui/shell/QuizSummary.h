#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <qqmlintegration.h>

#include "engine/SessionSummary.h"

namespace sorimo {

// The word after a quiz, shown on the menu the quiz returns to.
struct QuizSummary {
    Q_GADGET
    QML_VALUE_TYPE(quizSummary)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QStringList lines MEMBER lines)
    Q_PROPERTY(bool valid READ valid)
    // Title and lines as one text, for screen readers.
    Q_PROPERTY(QString spoken READ spoken)

public:
    QString title;      // "Kanji to reading (日→ひ) ended"
    QStringList lines;  // answers and right ones, new items, what falls due next
    bool valid() const { return !lines.isEmpty(); }
    QString spoken() const { return title + ". " + lines.join(". "); }
    friend bool operator==(const QuizSummary&, const QuizSummary&) = default;
};

// The summary of a session of the quiz `name`, read at `now`; invalid when
// the session has no answer.
QuizSummary describeSummary(const QString& name, const SessionSummary& s, double now);

}  // namespace sorimo
