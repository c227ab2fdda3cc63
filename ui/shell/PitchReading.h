#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <qqmlintegration.h>

#include "dictionary/Pitch.h"

namespace sorimo {

// A word's reading with its pitch drawn above it: a dot per mora, high or
// low, joined within each accent phrase, and a hollow dot for a particle said
// after the word. Without a known accent it is the reading alone.
class PitchReading : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString reading READ reading WRITE setReading NOTIFY changed)
    Q_PROPERTY(QString accent READ accent WRITE setAccent NOTIFY changed)
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY changed)
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY changed)
    Q_PROPERTY(bool hasPattern READ hasPattern NOTIFY changed)
    // "はし: low high, then low", for screen readers.
    Q_PROPERTY(QString description READ description NOTIFY changed)

public:
    explicit PitchReading(QQuickItem* parent = nullptr);
    QString reading() const { return reading_; }
    void setReading(const QString& r);
    QString accent() const { return accent_; }
    void setAccent(const QString& a);
    QString fontFamily() const { return family_; }
    void setFontFamily(const QString& f);
    int pixelSize() const { return pixelSize_; }
    void setPixelSize(int s);
    QColor color() const { return color_; }
    void setColor(const QColor& c);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor& c);
    bool hasPattern() const { return pattern_.has_value(); }
    QString description() const;
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    void relayout();
    QFont font() const;
    double graphHeight() const;

    QString reading_, accent_, family_;
    int pixelSize_ = 17;
    QColor color_{0, 0, 0}, lineColor_{0, 0, 0};
    std::optional<PitchPattern> pattern_;
    std::vector<QString> morae_;      // the kana of each mora (the reading's when no pattern)
    std::vector<double> moraWidths_;
};

}  // namespace sorimo
