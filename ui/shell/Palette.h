#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

#include "settings/AppSettings.h"

namespace sorimo {

// Every colour a screen paints with, in one scheme.
struct Colours {
    // The app's own colours.
    QColor primary;          // filled buttons under white text, main-menu borders
    QColor primaryDark;      // fills of the selection's tabs
    QColor tint;             // text, icons and outlines in the app's colour
    QColor tintStrong;       // the stronger tint: chosen tabs, "… selection" rows
    QColor itemBad, itemBad2, itemMeh, itemGood;
    QColor wrongAnswerBg, correctAnswerBg;
    QColor backgroundSure, backgroundMaybe, backgroundDontKnow;
    // The platform's standard colours.
    QColor background, secondaryBackground, groupedBackground;
    QColor label, secondaryLabel, tertiaryLabel, separator;
    QColor gray3, gray4, gray5, gray6;
    QColor green, red;       // marks (always beside an icon)
    QColor greenText, redText;  // the same as text on the background
    QColor onPrimary;        // text on primary
    // Painted views.
    QColor canvas, canvasGrid, ink, guide;  // the drawing canvas
    QColor chartGrid, heatEmpty, heatSelected;
};

// The fixed colours of the app, in a light and a dark scheme, and the one
// font choice for Japanese glyphs. Screens read the scheme in force; painted
// views repaint when it changes.
namespace Palette {
const Colours& light();
const Colours& dark();
const Colours& current();
bool isDark();
// Switches the scheme in force (the window's appearance setting).
void setDark(bool dark);
// Emits changed() after each switch.
QObject* notifier();

QColor primary();
QColor primaryDark();
QColor itemBad();
QColor itemBad2();
QColor itemMeh();
QColor itemGood();
QColor wrongAnswerBg();
QColor correctAnswerBg();
QColor backgroundSure();
QColor backgroundMaybe();
QColor backgroundDontKnow();
// The faint lines behind the progress charts.
QColor chartGrid();
}  // namespace Palette

class PaletteNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

// Mincho is set in Noto Serif CJK JP, Gothic in Noto Sans CJK JP; always by
// exact family name, so that no Chinese face is substituted.
QFont jpFont(double size, FontType fontType);
QString jpFontFamily(FontType fontType);
inline constexpr const char* kUiFontFamily = "Noto Sans CJK JP";

// WCAG's contrast ratio of a text colour over a background (both composited
// over `under` first when they are translucent): 1 to 21.
double contrastRatio(const QColor& text, const QColor& background, const QColor& under);

}  // namespace sorimo
