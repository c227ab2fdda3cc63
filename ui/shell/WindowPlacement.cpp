/*
 * Carries the main window's rectangle and maximised flag from one run to the next through two
 * settings keys. restore takes the rectangle that save stored if it is large enough and still
 * reachable on a screen, and otherwise asks firstGeometry for a centred one. The maximised flag is
 * only returned, so the caller has to act on it.
 */
#include "ui/shell/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace sorimo {

namespace {
const char* kGeometryKey = "window/geometry";
const char* kMaximizedKey = "window/maximized";

bool onSomeScreen(const QRect& r) {
    // One screen must show 100 pixels in both directions: at x = 1850 on a 1920 wide screen only
    // 70 remain, so the place is given up.
    for (QScreen* s : QGuiApplication::screens())
        if (s->availableGeometry().intersected(r).width() >= 100 && s->availableGeometry().intersected(r).height() >= 100)
            return true;
    return false;
}
}  // namespace

QRect WindowPlacement::firstGeometry(const QRect& available) {
    QSize size = kFirstSize.boundedTo(available.size());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(available.center());
    return r;
}

bool WindowPlacement::restore(QWindow& window, QSettings& settings) {
    QRect saved = settings.value(kGeometryKey).toRect();
    if (saved.isValid() && saved.width() >= kMinimumSize.width() && saved.height() >= kMinimumSize.height() &&
        onSomeScreen(saved)) {
        window.setGeometry(saved);
    } else {
        QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
        window.setGeometry(firstGeometry(screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024)));
    }
    return settings.value(kMaximizedKey, false).toBool();
}

void WindowPlacement::save(const QWindow& window, QSettings& settings) {
    const bool maximized = window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    settings.setValue(kMaximizedKey, maximized);
    // A maximised window keeps the normal geometry it had before.
    if (!maximized) settings.setValue(kGeometryKey, window.geometry());
}

}  // namespace sorimo
