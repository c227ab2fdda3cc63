#pragma once

#include <QObject>
#include <qqmlintegration.h>
#include <vector>

#include "ui/shell/QuizSummary.h"
#include "ui/shell/Route.h"

namespace sorimo {

// The navigation path: routes pushed onto one stack rooted at the main menu.
// The screens' stack view follows its signals.
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    // The last quiz's summary, shown by the menu it returned to until dismissed.
    Q_PROPERTY(sorimo::QuizSummary summary READ summary NOTIFY summaryChanged)

public:
    using QObject::QObject;
    const std::vector<Route>& path() const { return path_; }
    int depth() const { return static_cast<int>(path_.size()); }

    // Every screen's rows carry their route; a tap pushes it.
    Q_INVOKABLE void push(const sorimo::Route& r);
    // Back: removes the last route.
    Q_INVOKABLE void pop();
    // A quiz ended: back to the section menu, if there is anything to leave.
    Q_INVOKABLE void exitTest();
    // The same, with what the quiz came to (an invalid one shows nothing).
    Q_INVOKABLE void exitTestWith(const sorimo::QuizSummary& summary);
    Q_INVOKABLE void dismissSummary();
    QuizSummary summary() const { return summary_; }
    // Milliseconds since the latest push of any router (-1 before the first):
    // what a screen's open-time measurement starts from.
    static qint64 msSinceLastPush();
    // With SORIMO_TIMING set: logs "<what>: N ms from the tap" when the app's
    // window next draws (the scale benchmarks read these lines).
    static void logWhenDrawn(const char* what);

signals:
    void pushed(const sorimo::Route& route);
    void popped();
    void depthChanged();
    void summaryChanged();

private:
    std::vector<Route> path_;
    QuizSummary summary_;
};

}  // namespace sorimo
