#include "ui/shell/Theme.h"

namespace sorimo {

QString Theme::jpFamily(const QString& fontType) const {
    return jpFontFamily(fontTypeFromText(fontType.toStdString()).value_or(FontType::mincho));
}

}  // namespace sorimo
