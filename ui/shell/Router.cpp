/*
 * Keeps the stack of routes, signals its changes and measures how long a pushed screen takes to
 * appear. push() restarts a timer shared by all routers, and logWhenDrawn() reads it at the
 * window's next frame swap.
 */
#include "ui/shell/Router.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <memory>
#include <string>

namespace sorimo {

namespace {
// Invalid until the first push starts it, which is how msSinceLastPush() knows to answer -1.
QElapsedTimer& lastPush() {
    static QElapsedTimer timer;
    return timer;
}
}  // namespace

qint64 Router::msSinceLastPush() { return lastPush().isValid() ? lastPush().elapsed() : -1; }

void Router::logWhenDrawn(const char* what) {
    if (!qEnvironmentVariableIsSet("SORIMO_TIMING")) return;
    QQuickWindow* window = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* q = qobject_cast<QQuickWindow*>(w); q && q->isVisible()) window = q;
    if (!window) return;
    // Shared with the handler so that it can disconnect itself after one frame.
    auto connection = std::make_shared<QMetaObject::Connection>();
    const std::string label = what;
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection, label] {
        // Frames are swapped on the render thread: several can be queued before the first arrives.
        if (!*connection) return;
        QObject::disconnect(*connection);
        *connection = {};
        qInfo("%s: %lld ms from the tap", label.c_str(), static_cast<long long>(msSinceLastPush()));
    });
    // Asks for a frame, since an idle window may not swap one.
    window->update();
}

void Router::push(const Route& r) {
    lastPush().start();
    if (r.kind == Route::Kind::test) dismissSummary();  // a new quiz: the last one's word has been read
    path_.push_back(r);
    emit pushed(r);
    emit depthChanged();
}

void Router::pop() {
    if (path_.empty()) return;
    path_.pop_back();
    emit popped();
    emit depthChanged();
}

void Router::exitTest() { pop(); }

void Router::exitTestWith(const QuizSummary& summary) {
    // Stored before the pop, so the summary is in place when popped() goes out.
    summary_ = summary;
    emit summaryChanged();
    exitTest();
}

void Router::dismissSummary() {
    if (!summary_.valid()) return;
    summary_ = {};
    emit summaryChanged();
}

}  // namespace sorimo
