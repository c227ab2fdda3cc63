#pragma once

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <functional>
#include <memory>

#include "settings/AppModel.h"

namespace sorimo::test {

// Drives the real app's QML: loads the main window with a fresh model, finds
// items by objectName, clicks and types like a user.
class UiDriver {
public:
    UiDriver();
    ~UiDriver();

    QQuickWindow* window() const { return window_; }
    AppModel& app() { return *app_; }

    // The visible item with this objectName, searched from the window's content.
    QQuickItem* find(const QString& objectName, QQuickItem* from = nullptr) const;
    QQuickItem* findOnTop(const QString& objectName) const;  // in the page on top of the stack
    QObject* currentPage() const;
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 8000) const;
    bool waitForItem(const QString& objectName, int timeoutMs = 8000) const;

    void click(QQuickItem* item, QPointF at = QPointF(-1, -1));
    bool click(const QString& objectName);
    void longPress(QQuickItem* item, int ms);
    void drag(QQuickItem* item, double dx);
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void type(const QString& text);
    void settle(int ms = 50);
    bool save(const QString& path) const;

private:
    std::unique_ptr<AppModel> app_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
};

}  // namespace sorimo::test
