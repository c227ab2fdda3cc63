/*
 * Collects a finger or mouse stroke, hands it to the model for judging, and paints the character
 * as far as it has been drawn. Press, move and release, or their touch counterparts, fill
 * inProgress_ in item pixels; strokeEnded scales the points to the stroke box and passes them on.
 * The canvas keeps no finished strokes: paint reads them from the model, whose signals ask for a
 * repaint.
 */
#include "ui/strokes/DrawingCanvas.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/shell/Palette.h"

namespace sorimo {

// A Qt Quick item receives no mouse or touch events until it accepts them.
DrawingCanvas::DrawingCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setAntialiasing(true);
}

void DrawingCanvas::setModel(DrawingTestModel* m) {
    // Drops the old model's connections, so it can no longer trigger repaints here. A null model
    // is allowed and leaves an empty grid.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = m;
    if (model_) {
        connect(model_, &DrawingTestModel::stateChanged, this, [this] { update(); });
        connect(model_, &DrawingTestModel::hintChanged, this, [this] { update(); });
    }
    emit modelChanged();
    update();
}

// A drag that leaves the canvas is held at its edge.
QPointF DrawingCanvas::clamped(QPointF p) const {
    return {std::clamp(p.x(), 0.0, width()), std::clamp(p.y(), 0.0, height())};
}

void DrawingCanvas::strokeMoved(QPointF p) {
    if (!model_ || !model_->canvasEnabled()) return;
    inProgress_.append(clamped(p));
    update();
}

void DrawingCanvas::strokeEnded() {
    QVector<QPointF> points = inProgress_;
    // Cleared before the checks, so a stroke that is turned down vanishes too.
    inProgress_.clear();
    update();
    if (!model_ || !model_->canvasEnabled() || points.size() <= 1 || width() <= 0) return;
    // Both axes are scaled by the width. On a canvas twice as wide as the box, the factor is 2 and
    // a point at (100, 60) becomes (50, 30).
    double factor = width() / kStrokeBox;
    Polyline stroke;
    for (QPointF p : points) stroke.push_back({p.x() / factor, p.y() / factor});
    model_->onStrokeFinished(stroke);
}

void DrawingCanvas::mousePressEvent(QMouseEvent* e) {
    inProgress_.clear();
    strokeMoved(e->position());
    e->accept();
}
void DrawingCanvas::mouseMoveEvent(QMouseEvent* e) { strokeMoved(e->position()); }
void DrawingCanvas::mouseReleaseEvent(QMouseEvent* e) {
    // The release adds no point of its own: a tap stays a single point.
    strokeEnded();
    e->accept();
}

// Follows the first touch point alone; further fingers add nothing to the stroke.
void DrawingCanvas::touchEvent(QTouchEvent* e) {
    if (e->points().isEmpty()) return;
    const QEventPoint& p = e->points().first();
    switch (e->type()) {
    case QEvent::TouchBegin:
        inProgress_.clear();
        strokeMoved(p.position());
        break;
    case QEvent::TouchUpdate: strokeMoved(p.position()); break;
    case QEvent::TouchEnd:
        strokeEnded();
        break;
    // A cancelled touch is thrown away without being judged.
    case QEvent::TouchCancel:
        inProgress_.clear();
        update();
        break;
    default: break;
    }
    e->accept();
}

// Later layers cover earlier ones: grid, finished strokes, the whole character after giving up,
// the hint, the stroke under way, and the frame.
void DrawingCanvas::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    const double s = w / kStrokeBox;
    painter->fillRect(QRectF(0, 0, w, h), QColor(255, 255, 255));
    QPen grid(QColor(229, 229, 234), 1);  // gray 5
    painter->setPen(grid);
    painter->drawLine(QPointF(w / 3, 0), QPointF(w / 3, h));
    painter->drawLine(QPointF(2 * w / 3, 0), QPointF(2 * w / 3, h));
    painter->drawLine(QPointF(0, h / 3), QPointF(w, h / 3));
    painter->drawLine(QPointF(0, 2 * h / 3), QPointF(w, 2 * h / 3));

    auto strokePath = [&](const std::vector<Polyline>& lines, QColor color, double width) {
        QPen pen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        for (const Polyline& l : lines) {
            // A line needs two points.
            if (l.size() < 2) continue;
            QPainterPath path(QPointF(l[0].x * s, l[0].y * s));
            for (size_t k = 1; k < l.size(); ++k) path.lineTo(QPointF(l[k].x * s, l[k].y * s));
            painter->drawPath(path);
        }
    };
    if (model_) {
        const auto& parsed = model_->parsedStrokes();
        int n = static_cast<int>(parsed.size());
        // The limit keeps the index within the parsed strokes.
        for (int i = 0; i < std::min(model_->currentStroke(), n); ++i) strokePath(parsed[static_cast<size_t>(i)], QColor(0, 0, 0), 4);
        if (model_->gaveUp())
            for (const auto& st : parsed) strokePath(st, QColor(199, 199, 204), 3);  // gray 3
        // Once the last stroke is done currentStroke equals n, and there is no stroke left to hint
        // at.
        if (model_->currentStroke() < n && model_->hintOpacity() > 0) {
            QColor hint = Palette::primary();
            hint.setAlphaF(std::clamp(model_->hintOpacity(), 0.0, 1.0));
            strokePath(parsed[static_cast<size_t>(model_->currentStroke())], hint, 6);
        }
    }
    if (inProgress_.size() >= 2) {
        QPen pen(QColor(0, 0, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        painter->setPen(pen);
        QPainterPath path(inProgress_[0]);
        for (int k = 1; k < inProgress_.size(); ++k) path.lineTo(inProgress_[k]);
        painter->drawPath(path);
    }
    painter->setPen(QPen(QColor(209, 209, 214), 1));  // gray 4
    painter->setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel border on pixel centres, so it stays sharp and
    // inside the item.
    painter->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
}

}  // namespace sorimo
