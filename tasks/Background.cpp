/*
 * Creates the write and upkeep pools on first use, as children of the application object, so the
 * first call belongs after that object exists.
 */
#include "tasks/Background.h"

#include <QThread>

namespace sorimo {

QThreadPool& writeQueue() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        // A negative expiry keeps the worker thread alive while the queue is idle.
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

QThreadPool& upkeepQueue() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        p->setThreadPriority(QThread::LowestPriority);
        return p;
    }();
    return *pool;
}

QThreadPool& readPool() { return *QThreadPool::globalInstance(); }

}  // namespace sorimo
