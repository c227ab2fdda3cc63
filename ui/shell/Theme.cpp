#include "ui/shell/Theme.h"

namespace sorimo {

QString Theme::jpFamily(Choices::Font fontType) const {
    return jpFontFamily(Choices::core(fontType).value_or(FontType::mincho));
}

}  // namespace sorimo
