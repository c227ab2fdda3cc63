// Draws Sorimo's icon: the kana そ, from its KanjiVG strokes, in white on an
// indigo rounded square. Writes the SVG and the PNG sizes of the hicolor theme.
//   sorimo-icon <out-dir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QDir>
#include <QFile>

#include <cstdio>

#include "strokecheck/StrokeGeometry.h"

namespace {

// そ (U+305D) as KanjiVG draws it, in its 109-unit box.
const char* kStroke =
    "M38.4,22c1.88,1.25,4.98,1.05,7.5,0.38c6.5-1.75,13.25-3.75,19.38-5.38c4.63-1.23,7.18,2.06,3.62,5.25c-12.12,10.87-31.14,"
    "24.4-40,30.25c-6.25,4.12-5.88,5.75,1.38,3.88c17.08-4.42,35.96-8.68,50.12-10.38c9.38-1.12,9.62,0.12,0.5,1.38c-15.82,"
    "2.17-34.38,14.25-34.38,26.5c0,12.88,11.62,20.38,31.5,16.62";

constexpr double kBox = 128.0;       // icon units
constexpr double kRadius = 26.0;     // corner radius
constexpr double kStrokeWidth = 12;  // in the glyph's 109-unit box
const char* kIndigo = "#3F51B5";

// The glyph's placement in the icon: centred on its bounding box.
struct Placement {
    double scale, dx, dy;
};

Placement placement(const std::vector<sorimo::Polyline>& lines) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& l : lines)
        for (const auto& p : l) {
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    const double inner = kBox * 0.62;
    const double scale = inner / std::max(x1 - x0, y1 - y0);
    return {scale, kBox / 2 - scale * (x0 + x1) / 2, kBox / 2 - scale * (y0 + y1) / 2};
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: sorimo-icon <out-dir>\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(".");
    auto lines = sorimo::parseSvgPath(kStroke);
    Placement pl = placement(lines);

    // The SVG keeps the stroke's own path, moved and scaled by a transform.
    QFile svg(out.filePath("sorimo.svg"));
    if (!svg.open(QIODevice::WriteOnly)) return 1;
    QString text = QString(
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 128 128\">\n"
                       "  <!-- Sorimo: the kana \u305D from KanjiVG's strokes (CC BY-SA 3.0) -->\n"
                       "  <rect x=\"4\" y=\"4\" width=\"120\" height=\"120\" rx=\"%1\" fill=\"%2\"/>\n"
                       "  <path transform=\"translate(%3 %4) scale(%5)\" d=\"%6\" fill=\"none\" stroke=\"#FFFFFF\"\n"
                       "        stroke-width=\"%7\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
                       "</svg>\n")
                       .arg(kRadius - 2)
                       .arg(kIndigo)
                       .arg(pl.dx, 0, 'f', 3)
                       .arg(pl.dy, 0, 'f', 3)
                       .arg(pl.scale, 0, 'f', 5)
                       .arg(kStroke)
                       .arg(kStrokeWidth);
    svg.write(text.toUtf8());
    svg.close();

    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / kBox, size / kBox);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kIndigo));
        p.drawRoundedRect(QRectF(4, 4, 120, 120), kRadius - 2, kRadius - 2);
        QPainterPath path;
        for (const auto& l : lines) {
            path.moveTo(pl.dx + pl.scale * l.front().x, pl.dy + pl.scale * l.front().y);
            for (const auto& pt : l) path.lineTo(pl.dx + pl.scale * pt.x, pl.dy + pl.scale * pt.y);
        }
        // Small sizes draw the stroke a little bolder so it stays legible at 16 px.
        double width = kStrokeWidth * pl.scale * (size <= 24 ? 1.25 : 1.0);
        p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.end();
        img.save(out.filePath(QString("sorimo-%1.png").arg(size)));
    }
    return 0;
}
