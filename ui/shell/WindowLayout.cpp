#include "ui/shell/WindowLayout.h"

#include <algorithm>

namespace sorimo {

void WindowLayout::setWindowWidth(double w) {
    if (w == width_) return;
    width_ = w;
    emit changed();
}

double WindowLayout::panelWidth() const { return std::clamp(width_ / 3, 380.0, 480.0); }

void WindowLayout::panelOpened() {
    ++open_;
    emit changed();
}

void WindowLayout::panelClosed() {
    if (open_ == 0) return;  // a close without an open (a sheet closed twice)
    --open_;
    emit changed();
}

}  // namespace sorimo
