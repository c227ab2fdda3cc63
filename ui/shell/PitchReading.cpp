/*
 * Lays out and paints a word's kana with a pitch graph over it. The setters for reading, accent,
 * font family and size all end in relayout(), which works out the pattern, the text pieces, their
 * widths and the implicit size; the two colour setters only repaint. paint() measures no text of
 * its own and draws from those stored results. morae_, moraWidths_ and the pattern's morae are
 * read with one shared index, so they have to be refreshed together.
 */
#include "ui/shell/PitchReading.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "ui/shell/Palette.h"

namespace sorimo {

PitchReading::PitchReading(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // A repaint is enough for a palette change, since relayout() reads no colour.
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, [this] { update(); });
}

void PitchReading::setReading(const QString& r) {
    if (r == reading_) return;
    reading_ = r;
    relayout();
}
void PitchReading::setAccent(const QString& a) {
    if (a == accent_) return;
    accent_ = a;
    relayout();
}
void PitchReading::setFontFamily(const QString& f) {
    if (f == family_) return;
    family_ = f;
    relayout();
}
void PitchReading::setPixelSize(int s) {
    // Zero and negative sizes are ignored and the last size stays, because QFont::setPixelSize
    // needs a positive value.
    if (s == pixelSize_ || s <= 0) return;
    pixelSize_ = s;
    relayout();
}
void PitchReading::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    emit changed();
    update();
}
void PitchReading::setLineColor(const QColor& c) {
    if (c == lineColor_) return;
    lineColor_ = c;
    emit changed();
    update();
}

QFont PitchReading::font() const {
    QFont f(family_);
    f.setPixelSize(pixelSize_);
    return f;
}

// Tall enough that high and low read apart at a glance, even beside small text.
double PitchReading::graphHeight() const { return pattern_ ? std::max(12.0, pixelSize_ * 0.85) : 0.0; }

QString PitchReading::description() const {
    if (!pattern_) return reading_;
    return reading_ + ": " + QString::fromStdString(describePitch(*pattern_));
}

void PitchReading::relayout() {
    pattern_ = pitchPattern(reading_.toStdString(), accent_.toStdString());
    morae_.clear();
    moraWidths_.clear();
    const QFontMetricsF metrics(font());
    if (pattern_) {
        for (const PitchMora& m : pattern_->morae) morae_.push_back(QString::fromStdString(m.kana));
    } else if (!reading_.isEmpty()) {
        // Without a pattern the whole reading is one piece, so paint() draws it with the same
        // loop; an empty reading leaves no piece and paints nothing.
        morae_.push_back(reading_);
    }
    double width = 0;
    for (const QString& m : morae_) {
        moraWidths_.push_back(metrics.horizontalAdvance(m));
        width += moraWidths_.back();
    }
    if (pattern_) width += pixelSize_ * 0.7;  // the particle's dot
    setImplicitWidth(std::ceil(width));
    // At 17 px with a pattern this is 14.45 for the graph, 4 for the gap and then the font's
    // height, rounded up. paint() places the text with the same gap, so the two must change
    // together.
    setImplicitHeight(std::ceil(graphHeight() + (pattern_ ? 4 : 0) + metrics.height()));
    emit changed();
    update();
}

void PitchReading::paint(QPainter* painter) {
    if (morae_.empty()) return;
    painter->setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(font());
    const double graph = graphHeight();
    const double textTop = graph + (pattern_ ? 4 : 0);
    // Centred in the item when it is wider than the text.
    double x = std::max(0.0, (width() - implicitWidth()) / 2);
    painter->setFont(font());
    painter->setPen(color_);
    double at = x;
    for (size_t i = 0; i < morae_.size(); ++i) {
        // drawText takes the baseline at this point, hence the ascent added to the top of the
        // text.
        painter->drawText(QPointF(at, textTop + metrics.ascent()), morae_[i]);
        at += moraWidths_[i];
    }
    if (!pattern_) return;
    const double r = std::max(1.8, pixelSize_ * 0.11);
    // Dots keep their radius plus 1 clear of the graph's edges: at 17 px r is 1.87, so high lies
    // at 2.87 and low at 11.58.
    const double highY = r + 1, lowY = graph - r - 1;
    QPen line(lineColor_, std::max(1.2, pixelSize_ * 0.07));
    line.setCapStyle(Qt::RoundCap);
    std::vector<QPointF> dots;
    at = x;
    for (size_t i = 0; i < morae_.size(); ++i) {
        dots.emplace_back(at + moraWidths_[i] / 2, pattern_->morae[i].high ? highY : lowY);
        at += moraWidths_[i];
    }
    // Half of the 0.7 that relayout() adds to the width, which centres the dot in that strip.
    const QPointF particle(at + pixelSize_ * 0.35, pattern_->particleHigh ? highY : lowY);
    painter->setPen(line);
    // Each mora is joined to the one before it, so a phrase start leaves a gap on its left.
    for (size_t i = 1; i < dots.size(); ++i)
        if (!pattern_->morae[i].phraseStart) painter->drawLine(dots[i - 1], dots[i]);
    QPen dashed = line;
    dashed.setStyle(Qt::DotLine);
    painter->setPen(dashed);
    painter->drawLine(dots.back(), particle);
    painter->setPen(Qt::NoPen);
    painter->setBrush(lineColor_);
    for (const QPointF& d : dots) painter->drawEllipse(d, r, r);
    // The particle is not part of the word: an open dot.
    painter->setPen(QPen(lineColor_, std::max(1.0, pixelSize_ * 0.06)));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(particle, r * 0.9, r * 0.9);
}

}  // namespace sorimo
