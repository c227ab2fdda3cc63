#pragma once

#include <QRect>
#include <QSize>

class QSettings;
class QWindow;
class QScreen;

namespace sorimo {

// The main window's size and place: a desktop size centred on the first
// start, then where the user left it (kept only while it is on a screen).
class WindowPlacement {
public:
    static constexpr QSize kFirstSize{1000, 760};
    static constexpr QSize kMinimumSize{360, 560};

    // Sets the window's normal geometry before it is shown; true when it was
    // left maximised (the caller shows it maximised).
    static bool restore(QWindow& window, QSettings& settings);
    // Remembers the window's normal geometry and whether it is maximised.
    static void save(const QWindow& window, QSettings& settings);
    // The first start's geometry on a screen's available area: the first size,
    // shrunk to fit, centred.
    static QRect firstGeometry(const QRect& available);
};

}  // namespace sorimo
