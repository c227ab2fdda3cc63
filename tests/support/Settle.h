#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "tasks/Background.h"

namespace sorimo::test {

// Waits until the background work a test started is done and its results
// have reached the GUI thread: both pools idle with nothing left to deliver,
// twice in a row (an applied result may start more work, such as the next
// question after an answer).
inline void settleWork(int timeoutMs = 10000) {
    QElapsedTimer t;
    t.start();
    int quiet = 0;
    while (quiet < 2 && t.elapsed() < timeoutMs) {
        writeQueue().waitForDone();
        readPool().waitForDone();
        upkeepQueue().waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const bool idle = writeQueue().activeThreadCount() == 0 && readPool().activeThreadCount() == 0 &&
                          upkeepQueue().activeThreadCount() == 0;
        quiet = idle ? quiet + 1 : 0;
        if (!idle) QThread::msleep(1);
    }
}

}  // namespace sorimo::test
