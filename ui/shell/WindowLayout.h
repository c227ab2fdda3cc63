#pragma once

#include <QObject>
#include <qqmlintegration.h>

namespace sorimo {

// How the window shares its width: from kWideFrom pixels the item detail opens
// as a panel at the right edge and the screens' column makes room for it;
// narrower, the detail is a sheet from the bottom.
class WindowLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(bool wide READ wide NOTIFY changed)
    Q_PROPERTY(double panelWidth READ panelWidth NOTIFY changed)
    // Detail panels on show (a detail opened from a detail stacks on it).
    Q_PROPERTY(int openPanels READ openPanels NOTIFY changed)
    // The width the screens' column leaves for a panel: 0 with none open.
    Q_PROPERTY(double reserved READ reserved NOTIFY changed)

public:
    static constexpr double kWideFrom = 1100;
    using QObject::QObject;

    double windowWidth() const { return width_; }
    void setWindowWidth(double w);
    bool wide() const { return width_ >= kWideFrom; }
    // A third of the window, 380 to 480 pixels.
    double panelWidth() const;
    int openPanels() const { return open_; }
    double reserved() const { return wide() && open_ > 0 ? panelWidth() : 0; }

    Q_INVOKABLE void panelOpened();
    Q_INVOKABLE void panelClosed();

signals:
    void changed();

private:
    double width_ = 0;
    int open_ = 0;
};

}  // namespace sorimo
