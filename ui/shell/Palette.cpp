#include "ui/shell/Palette.h"

namespace sorimo {

namespace Palette {
QColor primary() { return QColor(63, 81, 181); }
QColor primaryDark() { return QColor(48, 63, 159); }
QColor itemBad() { return QColor(255, 201, 201); }
QColor itemBad2() { return QColor(239, 154, 154); }
QColor itemMeh() { return QColor(255, 232, 196); }
QColor itemGood() { return QColor(181, 218, 143); }
QColor wrongAnswerBg() { return QColor(255, 221, 221); }
QColor correctAnswerBg() { return QColor(222, 255, 211); }
QColor chartGrid() { return QColor(60, 60, 67, static_cast<int>(0.29 * 255 * 0.5)); }
QColor backgroundSure() { return QColor(156, 204, 101); }
QColor backgroundMaybe() { return QColor(220, 237, 200); }
QColor backgroundDontKnow() { return QColor(224, 224, 224); }
}  // namespace Palette

QString jpFontFamily(FontType fontType) {
    return fontType == FontType::mincho ? QStringLiteral("Noto Serif CJK JP") : QStringLiteral("Noto Sans CJK JP");
}

QFont jpFont(double size, FontType fontType) {
    QFont f(jpFontFamily(fontType));
    f.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
    return f;
}

}  // namespace sorimo
