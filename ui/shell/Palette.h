#pragma once

#include <QColor>
#include <QFont>

#include "settings/AppSettings.h"

namespace sorimo {

// The fixed colours of the app and the one font choice for Japanese glyphs.
// The light appearance is forced: the system colours below are the light ones.
namespace Palette {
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

// Mincho is set in Noto Serif CJK JP, Gothic in Noto Sans CJK JP; always by
// exact family name, so that no Chinese face is substituted.
QFont jpFont(double size, FontType fontType);
QString jpFontFamily(FontType fontType);
inline constexpr const char* kUiFontFamily = "Noto Sans CJK JP";

}  // namespace sorimo
