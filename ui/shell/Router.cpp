#include "ui/shell/Router.h"

#include <QElapsedTimer>

namespace sorimo {

namespace {
QElapsedTimer& lastPush() {
    static QElapsedTimer timer;
    return timer;
}
}  // namespace

qint64 Router::msSinceLastPush() { return lastPush().isValid() ? lastPush().elapsed() : -1; }

void Router::push(const Route& r) {
    lastPush().start();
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

}  // namespace sorimo
