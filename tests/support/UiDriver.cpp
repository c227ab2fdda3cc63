/*
 * Loads the main QML window on a fresh model and drives it with synthetic mouse and key events.
 * Items are looked up by object name among visible items, first in the current page and then in
 * the whole window, and clicks go to the place found. Most actions wait with the Qt event loop
 * running, so layouts, timers and bindings move on between steps. An item can therefore vanish
 * during a wait, and pointers held across one need guarding. If loading fails, the window stays
 * null and lookups return null.
 */
#include "tests/support/UiDriver.h"

#include <algorithm>

#include <QQuickItemGrabResult>
#include <QStyleHints>

namespace sorimo::test {

UiDriver::UiDriver() : app_(std::make_unique<AppModel>()), engine_(std::make_unique<QQmlApplicationEngine>()) {
    engine_->addImportPath("qrc:/qt/qml");
    // The root object receives the model as it is created, so this has to come before load.
    engine_->setInitialProperties({{"app", QVariant::fromValue(app_.get())}});
    engine_->load(QUrl("qrc:/qt/qml/Sorimo/shell/Main.qml"));
    if (!engine_->rootObjects().isEmpty()) window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    if (window_) {
        window_->show();
        if (!QTest::qWaitForWindowExposed(window_)) qWarning("the window was not exposed");
    }
}

UiDriver::~UiDriver() {
    // The QML objects use the model through a plain pointer, so they must be gone before it is
    // destroyed.
    engine_.reset();
    app_.reset();
}

namespace {
QQuickItem* search(QQuickItem* item, const QString& name) {
    // An invisible item ends the search of its whole subtree, so a match on a hidden page is not
    // returned. The search is depth first, and the first match in child order wins.
    if (!item || !item->isVisible()) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* f = search(child, name)) return f;
    return nullptr;
}
}  // namespace

QQuickItem* UiDriver::find(const QString& name, QQuickItem* from) const {
    if (!window_) return nullptr;
    return search(from ? from : window_->contentItem(), name);
}

QObject* UiDriver::currentPage() const {
    if (!window_) return nullptr;
    // Relies on the root window exposing a "stack" property with a "currentItem"; if either is
    // missing, the value converts to null.
    QObject* stack = window_->property("stack").value<QObject*>();
    return stack ? stack->property("currentItem").value<QObject*>() : nullptr;
}

QQuickItem* UiDriver::findOnTop(const QString& name) const {
    auto* page = qobject_cast<QQuickItem*>(currentPage());
    // Searching the page first keeps a same-named item elsewhere in the window from being picked.
    QQuickItem* inPage = page ? search(page, name) : nullptr;
    if (inPage) return inPage;
    // Popups live in the overlay.
    return find(name);
}

bool UiDriver::waitFor(const std::function<bool()>& condition, int timeoutMs) const {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so even a timeout of 0 tests it once. The wait
    // runs the event loop, without which the awaited change might not happen.
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QTest::qWait(10);
    }
    return true;
}

bool UiDriver::waitForItem(const QString& name, int timeoutMs) const {
    return waitFor([&] { return findOnTop(name) != nullptr; }, timeoutMs);
}

namespace {
// As a user scrolls a form to reach a row below the window's edge: the
// nearest enclosing flickable moves the item into its view.
void scrollIntoView(QQuickItem* item) {
    for (QQuickItem* p = item->parentItem(); p; p = p->parentItem()) {
        if (!p->inherits("QQuickFlickable")) continue;
        QQuickItem* content = p->property("contentItem").value<QQuickItem*>();
        if (!content) return;
        // Position in content coordinates, which do not change with scrolling and so compare
        // directly with contentY.
        const double y = item->mapToItem(content, QPointF(0, 0)).y();
        const double top = p->property("contentY").toDouble(), h = p->height();
        if (y >= top && y + item->height() <= top + h) return;
        // Content shorter than the view would give a negative limit, and clamp needs its upper
        // bound not below its lower one.
        const double most = std::max(0.0, p->property("contentHeight").toDouble() - h);
        // Puts the item a third of the way down the view: at y 900 in a 600-high view over 2000 of
        // content, contentY becomes 700. An item at 1950 would ask for 1750 and is held at 1400.
        p->setProperty("contentY", std::clamp(y - h / 3, 0.0, most));
        QTest::qWait(30);
        return;
    }
}
}  // namespace

void UiDriver::click(QQuickItem* item, QPointF at) {
    if (!item) return;
    // Both the wait here and the one after scrolling run events that may delete the item; the
    // guard then turns null and the click is dropped.
    QPointer<QQuickItem> guard(item);
    QTest::qWait(30);  // the item's position is final once its view was laid out
    if (!guard) return;
    scrollIntoView(item);
    if (!guard) return;
    // A negative x, as in the default argument, means the item's centre.
    QPointF local = at.x() < 0 ? QPointF(item->width() / 2, item->height() / 2) : at;
    QTest::mouseClick(window_, Qt::LeftButton, {}, item->mapToScene(local).toPoint());
}

bool UiDriver::click(const QString& name) {
    // Let a changed list lay out its new rows first, as a frame would for a user.
    QTest::qWait(30);
    QQuickItem* item = findOnTop(name);
    if (!item) return false;
    // The result tells that the item was found, not that it reacted to the click.
    click(item);
    return true;
}

void UiDriver::longPress(QQuickItem* item, int ms) {
    QPoint p = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(window_, Qt::LeftButton, {}, p);
    // The event loop runs while the button is held, so a press-and-hold timer can fire.
    QTest::qWait(ms);
    QTest::mouseRelease(window_, Qt::LeftButton, {}, p);
}

void UiDriver::drag(QQuickItem* item, double dx) {
    // A press soon after the last click would arrive as a double click.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QPointF start = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mousePress(window_, Qt::LeftButton, {}, start.toPoint());
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Each position is computed from the start, so rounding to whole pixels does not add up.
        // With dx 120 the pointer moves 10 pixels per step, giving the drag a course instead of
        // one jump.
        QTest::mouseMove(window_, (start + QPointF(dx * i / steps, 0)).toPoint(), 16);
    }
    QTest::mouseRelease(window_, Qt::LeftButton, {}, (start + QPointF(dx, 0)).toPoint(), 16);
}

void UiDriver::key(int key, Qt::KeyboardModifiers mods) {
    if (window_) QTest::keyClick(window_, static_cast<Qt::Key>(key), mods);
}

void UiDriver::type(const QString& text) {
    if (!window_) return;
    // Characters pass through Latin-1, so this suits romaji and other Latin text, not kana.
    for (QChar c : text) QTest::keyClick(window_, c.toLatin1());
}

void UiDriver::settle(int ms) { QTest::qWait(ms); }

bool UiDriver::save(const QString& path) const {
    if (!window_) return false;
    return window_->grabWindow().save(path);
}

}  // namespace sorimo::test
