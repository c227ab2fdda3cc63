/*
 * Collects a stroke from mouse or touch as points in canvas units, hands it to the bound model in
 * stroke units, and paints the model's state over a grid. A press empties inProgress_, moves
 * append to it, and the release passes it on and empties it again. The stroke data lie in a box
 * kStrokeBox wide, so capture divides by width() / kStrokeBox and painting multiplies by it. The
 * model alone judges a stroke; its signals bring the repaint.
 */
#include "ui/quiz/DrawingCanvas.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

#include "ui/shell/Palette.h"

namespace sorimo {

DrawingCanvas::DrawingCanvas(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // A QQuickItem accepts no mouse buttons by default, so without this the press handler would
    // not run.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setAntialiasing(true);
    // Repaint when the colour scheme switches.
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, [this] { update(); });
}

void DrawingCanvas::setModel(DrawingTestModel* m) {
    // Without this the old model would go on repainting the canvas, and setting the same model
    // twice would double its connections. model_ is a QPointer and turns null when the model is
    // destroyed.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = m;
    if (model_) {
        connect(model_, &DrawingTestModel::stateChanged, this, [this] { update(); });
        connect(model_, &DrawingTestModel::hintChanged, this, [this] { update(); });
        connect(model_, &DrawingTestModel::rejectionChanged, this, [this] { update(); });
    }
    emit modelChanged();
    update();
}

// A drag can leave the item while it holds the grab; such points land on the edge. On a canvas 300
// wide, x = -12 becomes 0 and x = 320 becomes 300.
QPointF DrawingCanvas::clamped(QPointF p) const {
    return {std::clamp(p.x(), 0.0, width()), std::clamp(p.y(), 0.0, height())};
}

void DrawingCanvas::strokeMoved(QPointF p) {
    if (!model_ || !model_->canvasEnabled()) return;
    inProgress_.append(clamped(p));
    update();
}

void DrawingCanvas::strokeEnded() {
    // Copied and emptied before the checks, so a stroke that goes no further leaves no ink behind.
    QVector<QPointF> points = inProgress_;
    inProgress_.clear();
    update();
    // A single point has no direction to check, and a width of zero would make the factor below
    // zero and the division meaningless.
    if (!model_ || !model_->canvasEnabled() || points.size() <= 1 || width() <= 0) return;
    // One factor serves both axes because the canvas is square. With a box of 109 and a width of
    // 327 it is 3, so (150, 60) becomes (50, 20).
    double factor = width() / kStrokeBox;
    Polyline stroke;
    for (QPointF p : points) stroke.push_back({p.x() / factor, p.y() / factor});
    model_->onStrokeFinished(stroke);
}

void DrawingCanvas::mousePressEvent(QMouseEvent* e) {
    // Drops what is left of a stroke whose release never arrived.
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

void DrawingCanvas::touchEvent(QTouchEvent* e) {
    if (e->points().isEmpty()) return;
    // Only the first point of each event is read, so a finger listed after it adds no ink.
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
    // A cancelled touch is dropped without reaching the model, so it cannot count as a rejected
    // stroke.
    case QEvent::TouchCancel:
        inProgress_.clear();
        update();
        break;
    default: break;
    }
    e->accept();
}

// For length 100 and scale 3 the ramps are in = 20 and out = 30. At 10 the factor is 0.5 + 0.5 *
// 10 / 20 = 0.75, at 50 it is 1, and at 85 it is 0.3 + 0.7 * 15 / 30 = 0.65.
double DrawingCanvas::brushWidth(double at, double length, double full, double scale, bool live) {
    // The fixed caps keep the taper of long strokes short; the shares of 0.2 and 0.3 keep the two
    // ramps of a short stroke from overlapping.
    const double in = std::min(length * 0.2, 8.0 * scale);
    const double out = std::min(length * 0.3, 14.0 * scale);
    double f = 1.0;
    if (in > 0 && at < in) f = std::min(f, 0.5 + 0.5 * at / in);
    if (!live && out > 0 && length - at < out) f = std::min(f, 0.3 + 0.7 * (length - at) / out);
    return full * std::clamp(f, 0.3, 1.0);
}

namespace {

// A polyline in canvas units drawn as a brush would: each piece as wide as
// brushWidth says at its middle, joined by round ends.
void drawBrush(QPainter* painter, const QPolygonF& line, QColor color, double fullWidth, double scale, bool live) {
    if (line.size() < 2) return;
    // The total is needed before the first piece is drawn, since the lift-off is measured from the
    // end.
    double length = 0;
    for (int k = 1; k < line.size(); ++k) length += QLineF(line[k - 1], line[k]).length();
    QPen pen(color, fullWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    double at = 0;
    for (int k = 1; k < line.size(); ++k) {
        const double seg = QLineF(line[k - 1], line[k]).length();
        // A line of just two points is sampled once, at its middle, and so comes out at full width
        // without a taper.
        pen.setWidthF(DrawingCanvas::brushWidth(at + seg / 2, length, fullWidth, scale, live));
        painter->setPen(pen);
        painter->drawLine(line[k - 1], line[k]);
        at += seg;
    }
}

QPolygonF scaled(const Polyline& l, double s) {
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(l.size()));
    for (Point p : l) out.append(QPointF(p.x * s, p.y * s));
    return out;
}

// The expected course of a rejected stroke: a light band, a dot where it
// starts, an arrow head where it ends, and the reason in a pill by its start.
void drawRejection(QPainter* painter, const std::vector<Polyline>& lines, double s, double opacity,
                   const QString& reason, QSizeF canvas) {
    if (lines.empty() || lines.front().size() < 2) return;
    // Opacity, pen, brush and font are changed below; restoring them keeps the live stroke and the
    // frame from fading along.
    painter->save();
    painter->setOpacity(std::clamp(opacity, 0.0, 1.0));
    const QColor band(255, 149, 0, 150);  // a light orange, clear of the ink and the blue hint
    const QColor mark(230, 110, 0);
    QPen pen(band, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    for (const Polyline& l : lines) painter->drawPolyline(scaled(l, s));
    const QPolygonF first = scaled(lines.front(), s);
    painter->setPen(Qt::NoPen);
    painter->setBrush(mark);
    painter->drawEllipse(first.front(), 4.5, 4.5);
    // The arrow points along the last few units of the course.
    const QPolygonF last = scaled(lines.back(), s);
    // Walks back at least 10 units, so that a tiny last piece does not decide the direction. With
    // end pieces of 4 and 8, walked reaches 12 and from is the third point from the end.
    QPointF tip = last.back(), from = last.front();
    double walked = 0;
    for (int k = last.size() - 1; k > 0; --k) {
        walked += QLineF(last[k - 1], last[k]).length();
        from = last[k - 1];
        if (walked >= 10) break;
    }
    QLineF dir(from, tip);
    if (dir.length() > 0.5) {
        // u runs along the course and n across it. For a tip at (100, 50) pointing right, the
        // corners are (103, 50), (89, 56.6) and (89, 43.4).
        const QPointF u = (tip - from) / dir.length(), n(-u.y(), u.x());
        const double head = 11;
        QPolygonF arrow{tip + u * 3, tip - u * head + n * head * 0.6, tip - u * head - n * head * 0.6};
        painter->drawPolygon(arrow);
    }
    if (!reason.isEmpty()) {
        QFont f(QString::fromLatin1(kUiFontFamily));
        f.setPixelSize(13);
        f.setWeight(QFont::DemiBold);
        QFontMetricsF fm(f);
        const double w = fm.horizontalAdvance(reason) + 16, h = fm.height() + 8;
        QRectF pill(first.front().x() - w / 2, first.front().y() - h - 10, w, h);
        // Kept inside the canvas; below the start when there is no room above.
        if (pill.top() < 4) pill.moveTop(first.front().y() + 12);
        // std::clamp needs its upper bound at or above the lower one. A pill 210 wide on a canvas
        // of 200 would give -14, so the bound is raised to 4.
        pill.moveLeft(std::clamp(pill.left(), 4.0, std::max(4.0, canvas.width() - w - 4)));
        pill.moveTop(std::clamp(pill.top(), 4.0, std::max(4.0, canvas.height() - h - 4)));
        painter->setBrush(mark);
        painter->drawRoundedRect(pill, h / 2, h / 2);
        painter->setFont(f);
        // Text is drawn with the pen, which has been off since the dot.
        painter->setPen(Qt::white);
        painter->drawText(pill, Qt::AlignCenter, reason);
    }
    painter->restore();
}

}  // namespace

// Later calls cover earlier ones, so the live stroke lies over the model's layers and the frame
// over everything. It may run on the render thread and therefore only reads state.
void DrawingCanvas::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const double w = width(), h = height();
    const double s = w / kStrokeBox;
    const Colours& colours = Palette::current();
    painter->fillRect(QRectF(0, 0, w, h), colours.canvas);
    QPen grid(colours.canvasGrid, 1);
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
            if (l.size() < 2) continue;
            QPainterPath path(QPointF(l[0].x * s, l[0].y * s));
            for (size_t k = 1; k < l.size(); ++k) path.lineTo(QPointF(l[k].x * s, l[k].y * s));
            painter->drawPath(path);
        }
    };
    if (model_) {
        const auto& parsed = model_->parsedStrokes();
        int n = static_cast<int>(parsed.size());
        // An accepted stroke is drawn from the stroke data, not from the user's points, so the ink
        // snaps to the expected course.
        for (int i = 0; i < std::min(model_->currentStroke(), n); ++i)
            for (const Polyline& l : parsed[static_cast<size_t>(i)]) drawBrush(painter, scaled(l, s), colours.ink, 4.5, s, false);
        if (model_->gaveUp())
            for (const auto& st : parsed) strokePath(st, colours.guide, 3);
        // The index check matters once the last stroke is accepted: currentStroke() then equals n.
        if (model_->currentStroke() < n && model_->hintOpacity() > 0) {
            QColor hint = colours.tint;
            hint.setAlphaF(std::clamp(model_->hintOpacity(), 0.0, 1.0));
            strokePath(parsed[static_cast<size_t>(model_->currentStroke())], hint, 6);
        }
    }
    // A rejection leaves currentStroke() where it was, so it still names the stroke to show.
    if (model_ && model_->rejectionOpacity() > 0 && model_->currentStroke() < static_cast<int>(model_->parsedStrokes().size()))
        drawRejection(painter, model_->parsedStrokes()[static_cast<size_t>(model_->currentStroke())], s,
                      model_->rejectionOpacity(), model_->rejectionText(), QSizeF(w, h));
    // These points are already in canvas units; s only sizes the taper.
    if (inProgress_.size() >= 2) drawBrush(painter, QPolygonF(inProgress_), colours.ink, 5, s, true);
    painter->setPen(QPen(colours.gray4, 1));
    painter->setBrush(Qt::NoBrush);
    // The half-unit inset keeps the whole width of the line inside the item.
    painter->drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 8, 8);
}

}  // namespace sorimo
