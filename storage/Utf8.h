#pragma once

#include <string>
#include <string_view>

namespace sorimo {

// Copies UTF-8 text, replacing every invalid byte sequence with U+FFFD.
std::string sanitizeUtf8(std::string_view in);

}  // namespace sorimo
