#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorimo {

// Copies UTF-8 text, replacing every invalid byte sequence with U+FFFD.
std::string sanitizeUtf8(std::string_view in);

// The code points of UTF-8 text; an invalid byte becomes U+FFFD.
std::vector<char32_t> utf8CodePoints(std::string_view text);
// UTF-8 of one code point; empty for a value that is not a Unicode scalar
// (negative, above U+10FFFF, or a surrogate).
std::string utf8FromCodePoint(std::int64_t codePoint);

}  // namespace sorimo
