/*
 * Shows the looping animation by turning a clock into a phase on each paint. tick() starts the
 * clock if needed and requests a repaint; paint() then refreshes the cached still image when its
 * key has changed, copies it, and draws the active stroke on top.
 */
#include "ui/strokes/StrokeOrderView.h"

#include <QPainter>

#include "ui/shell/Palette.h"

namespace sorimo {

StrokeOrderView::StrokeOrderView(QQuickItem* parent) : QQuickPaintedItem(parent), accent_(Palette::current().tint) {
    setAntialiasing(true);
    geometry_ = StrokeOrderGeometry::fromPaths({});
    // The still strokes are cached in the foreground colour: drawn again when it changes.
    connect(this, &StrokeOrderView::coloursChanged, this, [this] {
        // No phase has a completed count of -1, so the next paint() must rebuild the image.
        stillCompleted_ = -1;
        update();
    });
}

void StrokeOrderView::setStrokes(const QStringList& paths) {
    if (paths == paths_) return;
    paths_ = paths;
    std::vector<std::string> p;
    for (const QString& s : paths) p.push_back(s.toStdString());
    geometry_ = StrokeOrderGeometry::fromPaths(p);
    // The cache key does not include the paths: a new glyph at 0 completed strokes would otherwise
    // match the old image.
    stillCompleted_ = -1;
    anchor_.start();
    emit strokesChanged();
    update();
}

double StrokeOrderView::elapsed() const {
    // A fixed time wins over the clock, even after restart().
    if (fixedTime_) return *fixedTime_;
    if (!anchor_.isValid()) return 0.0;
    return anchor_.nsecsElapsed() / 1e9;
}

QString StrokeOrderView::counter() const { return geometry_.counterText(geometry_.phaseAfter(elapsed())); }

void StrokeOrderView::paint(QPainter* painter) {
    StrokeOrderGeometry::Phase p = geometry_.phaseAfter(elapsed());
    QSize pixels = (size() * painter->device()->devicePixelRatioF()).toSize();
    qreal ratio = painter->device()->devicePixelRatioF();
    if (still_.isNull() || stillCompleted_ != p.completed || stillSize_ != pixels || stillRatio_ != ratio) {
        still_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Lets drawStill() work in the item's logical size while the image holds device pixels.
        still_.setDevicePixelRatio(ratio);
        still_.fill(Qt::transparent);
        QPainter cache(&still_);
        geometry_.drawStill(cache, size(), p.completed, foreground_);
        stillCompleted_ = p.completed;
        stillSize_ = pixels;
        stillRatio_ = ratio;
    }
    painter->drawImage(QPointF(0, 0), still_);
    geometry_.drawActive(*painter, size(), p, accent_);
}

void StrokeOrderView::restart() {
    anchor_.start();
    update();
    emit frameChanged();
}

void StrokeOrderView::tick() {
    if (!anchor_.isValid()) anchor_.start();  // the first cycle starts when the view is first shown
    update();
    emit frameChanged();
}

}  // namespace sorimo
