/*
 * Holds the light and dark colour sets, each built once on first use, and one flag that picks
 * between them. The accessors go through current(), so they follow the flag at every call, and
 * setDark() announces a switch through the shared notifier. A colour copied earlier does not
 * change, which is why painted views must listen and read again. The contrast and font helpers at
 * the end do not depend on the scheme.
 */
#include "ui/shell/Palette.h"

#include <cmath>

namespace sorimo {

namespace {
// Opacity is given from 0 to 1 and rounded to Qt's 0 to 255: 0.29 becomes 74.
QColor rgb(int r, int g, int b, double a = 1.0) { return QColor(r, g, b, static_cast<int>(std::lround(a * 255))); }

Colours makeLight() {
    Colours c;
    c.primary = rgb(63, 81, 181);
    c.primaryDark = rgb(48, 63, 159);
    c.tint = c.primary;
    c.tintStrong = c.primaryDark;
    c.itemBad = rgb(255, 201, 201);
    c.itemBad2 = rgb(239, 154, 154);
    c.itemMeh = rgb(255, 232, 196);
    c.itemGood = rgb(181, 218, 143);
    c.wrongAnswerBg = rgb(255, 221, 221);
    c.correctAnswerBg = rgb(222, 255, 211);
    c.backgroundSure = rgb(156, 204, 101);
    c.backgroundMaybe = rgb(220, 237, 200);
    c.backgroundDontKnow = rgb(224, 224, 224);
    c.background = rgb(255, 255, 255);
    c.secondaryBackground = rgb(242, 242, 247);
    c.groupedBackground = rgb(242, 242, 247);
    c.label = rgb(0, 0, 0);
    // The platform's 60 % grey reads at 3.4:1 on white: below the 4.5:1 text
    // needs, so secondary text is a solid, darker grey.
    c.secondaryLabel = rgb(95, 95, 102);
    c.tertiaryLabel = rgb(60, 60, 67, 0.3);
    c.separator = rgb(60, 60, 67, 0.29);
    c.gray3 = rgb(199, 199, 204);
    c.gray4 = rgb(209, 209, 214);
    c.gray5 = rgb(229, 229, 234);
    c.gray6 = rgb(242, 242, 247);
    c.green = rgb(52, 199, 89);
    c.red = rgb(255, 59, 48);
    // Darker than the mark colours because text needs more contrast: on white, green reaches about
    // 2.2:1 and greenText about 5.4:1.
    c.greenText = rgb(28, 122, 52);
    c.redText = rgb(200, 32, 24);
    c.onPrimary = rgb(255, 255, 255);
    c.canvas = rgb(255, 255, 255);
    c.canvasGrid = c.gray5;
    c.ink = rgb(0, 0, 0);
    c.guide = c.gray3;
    c.chartGrid = rgb(60, 60, 67, 0.29 * 0.5);
    c.heatEmpty = c.gray5;
    c.heatSelected = rgb(28, 28, 30);
    return c;
}

// Dark: the same meanings in deep tints under light text; the answer colours
// keep their hue order (red, amber, green) and each mark keeps its icon.
Colours makeDark() {
    Colours c;
    // The fills stay as in the light scheme because white text lies on them; only the tints, drawn
    // straight on dark surfaces, are lightened.
    c.primary = rgb(63, 81, 181);
    c.primaryDark = rgb(48, 63, 159);
    c.tint = rgb(159, 168, 218);
    c.tintStrong = rgb(179, 188, 245);
    c.itemBad = rgb(98, 44, 48);
    c.itemBad2 = rgb(140, 56, 60);
    c.itemMeh = rgb(94, 74, 38);
    c.itemGood = rgb(56, 96, 40);
    c.wrongAnswerBg = rgb(74, 34, 36);
    c.correctAnswerBg = rgb(32, 62, 30);
    c.backgroundSure = rgb(66, 110, 36);
    c.backgroundMaybe = rgb(50, 70, 40);
    c.backgroundDontKnow = rgb(58, 58, 60);
    c.background = rgb(28, 28, 30);
    c.secondaryBackground = rgb(44, 44, 46);
    c.groupedBackground = rgb(18, 18, 20);
    c.label = rgb(242, 242, 247);
    c.secondaryLabel = rgb(174, 174, 182);
    c.tertiaryLabel = rgb(235, 235, 245, 0.3);
    c.separator = rgb(84, 84, 88, 0.65);
    // The greys run from lighter to darker here, the reverse of the light scheme, so gray3 still
    // stands out most from the background and gray6 least.
    c.gray3 = rgb(72, 72, 74);
    c.gray4 = rgb(58, 58, 60);
    c.gray5 = rgb(44, 44, 46);
    c.gray6 = rgb(18, 18, 20);
    c.green = rgb(48, 209, 88);
    c.red = rgb(255, 69, 58);
    c.greenText = rgb(80, 220, 112);
    c.redText = rgb(255, 120, 110);
    c.onPrimary = rgb(255, 255, 255);
    c.canvas = rgb(36, 36, 38);
    c.canvasGrid = rgb(58, 58, 60);
    c.ink = rgb(242, 242, 247);
    c.guide = rgb(84, 84, 88);
    c.chartGrid = rgb(235, 235, 245, 0.18);
    c.heatEmpty = rgb(64, 64, 68);  // apart from the card it lies on
    c.heatSelected = rgb(242, 242, 247);
    return c;
}

bool gDark = false;

// Undoes the sRGB curve, since luminance must be summed in linear light: a mid grey of 128 (0.502)
// becomes about 0.216. The straight branch covers 8-bit values up to 10.
double channel(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// Blends by the top colour's alpha and returns an opaque colour; the alpha of `under` is ignored,
// so it should be opaque itself.
QColor over(const QColor& top, const QColor& under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}
}  // namespace

namespace Palette {
const Colours& light() {
    static const Colours c = makeLight();
    return c;
}
const Colours& dark() {
    static const Colours c = makeDark();
    return c;
}
const Colours& current() { return gDark ? dark() : light(); }
bool isDark() { return gDark; }
void setDark(bool d) {
    if (gDark == d) return;
    // Set before the signal, because directly connected listeners read current() while it is being
    // emitted.
    gDark = d;
    emit static_cast<PaletteNotifier*>(notifier())->changed();
}
QObject* notifier() {
    // A static object owned by this function: callers may connect to it but must not delete it.
    static PaletteNotifier n;
    return &n;
}

QColor primary() { return current().primary; }
QColor primaryDark() { return current().primaryDark; }
QColor itemBad() { return current().itemBad; }
QColor itemBad2() { return current().itemBad2; }
QColor itemMeh() { return current().itemMeh; }
QColor itemGood() { return current().itemGood; }
QColor wrongAnswerBg() { return current().wrongAnswerBg; }
QColor correctAnswerBg() { return current().correctAnswerBg; }
QColor chartGrid() { return current().chartGrid; }
QColor backgroundSure() { return current().backgroundSure; }
QColor backgroundMaybe() { return current().backgroundMaybe; }
QColor backgroundDontKnow() { return current().backgroundDontKnow; }
}  // namespace Palette

double contrastRatio(const QColor& text, const QColor& background, const QColor& under) {
    const QColor bg = over(background, under);
    // The text is blended over the already blended background, as it would appear on screen.
    // Taking the larger luminance first makes light on dark and dark on light score alike: black
    // and white give 1.05 / 0.05 = 21 either way.
    const double a = luminance(over(text, bg)), b = luminance(bg);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString jpFontFamily(FontType fontType) {
    return fontType == FontType::mincho ? QStringLiteral("Noto Serif CJK JP") : QStringLiteral("Noto Sans CJK JP");
}

QFont jpFont(double size, FontType fontType) {
    QFont f(jpFontFamily(fontType));
    // Rounds to the nearest pixel, so 12.5 becomes 13, and keeps at least 1 because Qt rejects a
    // pixel size of zero or less.
    f.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
    return f;
}

}  // namespace sorimo
