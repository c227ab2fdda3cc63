/*
 * Draws a glyph from SVG stroke paths and decides which items need it. setStrokes turns the
 * strokes into one path, and paint fits that path to the item's current size, so a resize needs no
 * new parsing. drawnStrokesOf supplies strokes only where jpFontsHaveGlyph finds a font without
 * the character.
 */
#include "ui/shell/StrokeGlyph.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTransform>

#include "strokecheck/StrokeGeometry.h"
#include "ui/shell/Palette.h"

namespace sorimo {

StrokeGlyph::StrokeGlyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Repaint when the colour scheme switches.
    connect(static_cast<PaletteNotifier*>(Palette::notifier()), &PaletteNotifier::changed, this, [this] { update(); });
}

void StrokeGlyph::setStrokes(const QStringList& s) {
    if (s == strokes_) return;
    strokes_ = s;
    // Parsed here, once, in the strokes' own 109-unit box; painting only scales.
    path_ = QPainterPath();
    for (const QString& stroke : strokes_) {
        for (const Polyline& line : parseSvgPath(stroke.toStdString())) {
            path_.moveTo(line.front().x, line.front().y);
            for (size_t i = 1; i < line.size(); ++i) path_.lineTo(line[i].x, line[i].y);
        }
    }
    emit strokesChanged();
    update();
}

void StrokeGlyph::setColor(const QColor& c) {
    if (c == color_) return;
    color_ = c;
    emit colorChanged();
    update();
}

void StrokeGlyph::paint(QPainter* painter) {
    const double side = std::min(width(), height());
    if (side <= 0 || path_.isEmpty()) return;
    // The largest centred square holds the glyph: an item of 200 by 100 gives side 100 and a left
    // margin of 50. Points are scaled first and then moved, although the calls stand the other way
    // round.
    QTransform toItem;
    toItem.translate((width() - side) / 2, (height() - side) / 2);
    toItem.scale(side / kStrokeBox, side / kStrokeBox);
    painter->setRenderHint(QPainter::Antialiasing);
    // About the weight of the fonts' strokes at the same size.
    painter->setPen(QPen(color_, std::max(1.5, side * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // The path is mapped instead of scaling the painter, so the pen width stays in item units: 7
    // at side 100, and the floor of 1.5 at side 20.
    painter->drawPath(toItem.map(path_));
}

bool jpFontsHaveGlyph(char32_t cp) {
    static QMutex mutex;
    static QHash<char32_t, bool> known;
    QMutexLocker lock(&mutex);
    // Answers are kept for the life of the process, so the fonts must be in place before the first
    // question about a character. The lock covers lookup and insert alike.
    if (auto it = known.constFind(cp); it != known.constEnd()) return *it;
    bool has = true;
    for (FontType t : {FontType::mincho, FontType::gothic}) {
        QRawFont raw = QRawFont::fromFont(QFont(jpFontFamily(t)));
        if (!raw.isValid() || !raw.supportsCharacter(static_cast<uint>(cp))) has = false;
    }
    known.insert(cp, has);
    return has;
}

QStringList drawnStrokesOf(const ItemData& item) {
    const KanjiData* k = item.kanji();
    if (!k || k->strokes.empty() || jpFontsHaveGlyph(static_cast<char32_t>(k->id))) return {};
    QStringList out;
    for (const std::string& s : k->strokes) out << QString::fromStdString(s);
    return out;
}

}  // namespace sorimo
