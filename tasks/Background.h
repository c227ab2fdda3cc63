#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <exception>
#include <optional>

#include "storage/SqlError.h"

namespace sorimo {

// A background result: the value, or the description of the error to show.
template <typename T>
struct Outcome {
    std::optional<T> value;
    QString error;
};

// What a user reads about a failure: the cause in words and what to do, with
// the raw text after it (see describeFailure); a screen puts what did not
// happen in front of it.
inline QString describeError(const std::exception& e) { return QString::fromStdString(describeFailure(e)); }

template <typename F>
auto attempt(F&& f) -> Outcome<decltype(f())> {
    try {
        return {f(), {}};
    } catch (const std::exception& e) {
        return {std::nullopt, describeError(e)};
    } catch (...) {
        return {std::nullopt, QCoreApplication::translate("Background", "Unknown error")};
    }
}

// The one queue for every write of learning state (answers, swaps, session
// closing, selection changes): one worker, so writes land in the order the
// user made them, and a transaction never interleaves with another write.
QThreadPool& writeQueue();

// Work nobody asked for and nobody waits on (the day's backup): one worker at
// the lowest priority, never the write queue, so the user's first answer or
// screen never queues behind it.
QThreadPool& upkeepQueue();

// Reads that no write waits for (item details, strokes, the about text) run on
// the shared pool; a screen that can be overtaken by its own newer read keeps
// a serial and drops the older result.
QThreadPool& readPool();

// The one pattern of all database work behind the screens: `work` runs on the
// pool; its outcome comes back to the GUI thread, where `apply(owner, outcome)`
// runs only if the owner still exists (the guard is checked there and only there).
template <typename Owner, typename Work, typename Apply>
void runInBackground(QThreadPool& pool, Owner* owner, Work work, Apply apply) {
    QPointer<Owner> guard(owner);
    pool.start([guard, work = std::move(work), apply = std::move(apply)]() mutable {
        auto outcome = attempt(work);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, outcome = std::move(outcome), apply = std::move(apply)]() mutable {
                if (guard) apply(*guard, std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace sorimo
