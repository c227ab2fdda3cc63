#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QStringList>
#include <qqmlintegration.h>

#include "dictionary/ItemTypes.h"

namespace sorimo {

// A glyph drawn from its strokes, for components no font has a character for.
class StrokeGlyph : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList strokes READ strokes WRITE setStrokes NOTIFY strokesChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit StrokeGlyph(QQuickItem* parent = nullptr);
    QStringList strokes() const { return strokes_; }
    void setStrokes(const QStringList& s);
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    void paint(QPainter* painter) override;

signals:
    void strokesChanged();
    void colorChanged();

private:
    QStringList strokes_;
    QPainterPath path_;  // the strokes in the 109-unit box
    QColor color_{0, 0, 0};
};

// Whether the Japanese fonts (Mincho and Gothic) both have a character for
// the code point; asked once per code point.
bool jpFontsHaveGlyph(char32_t cp);
// The strokes to draw an item by: a component's strokes when the fonts lack
// its character, else none (the text is shown).
QStringList drawnStrokesOf(const ItemData& item);

}  // namespace sorimo
