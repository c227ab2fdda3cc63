/*
 * Checks, decodes and encodes UTF-8 by hand. One validator measures the sequence at a byte offset,
 * and both the sanitizer and the decoder step through their input by its result, so they agree on
 * what is well formed. The encoder works alone, going from a number back to bytes.
 */
#include "storage/Utf8.h"

namespace sorimo {

namespace {
constexpr const char* kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at i, or 0 when it is invalid
// (overlong forms, surrogates and values above U+10FFFF are invalid).
size_t validSequence(std::string_view s, size_t i) {
    // Reads without a bounds check, so i must be below s.size(); later bytes go through cont,
    // which makes a sequence cut off by the end of the text invalid.
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    auto cont = [&](size_t k) { return k < s.size() && (b(k) & 0xC0) == 0x80; };
    // Lead bytes C0 and C1 are left out because they could only encode values below 0x80.
    if (c >= 0xC2 && c <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        unsigned char c1 = b(i + 1);
        // The second byte decides the edge cases: after E0 it must reach A0 or the value fits two
        // bytes, and after ED it must stay below A0 or the value is a surrogate.
        if (c == 0xE0 && c1 < 0xA0) return 0;
        if (c == 0xED && c1 >= 0xA0) return 0;
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        unsigned char c1 = b(i + 1);
        if (c == 0xF0 && c1 < 0x90) return 0;
        if (c == 0xF4 && c1 >= 0x90) return 0;
        return 4;
    }
    return 0;
}
}  // namespace

std::string sanitizeUtf8(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        size_t n = validSequence(in, i);
        if (n == 0) {
            out += kReplacement;
            // Skip the lead byte and any continuation bytes of the broken sequence
            // (maximal subpart replacement, one U+FFFD per broken sequence).
            ++i;
            while (i < in.size() && (static_cast<unsigned char>(in[i]) & 0xC0) == 0x80 &&
                   validSequence(in, i) == 0) {
                ++i;
            }
        } else {
            out.append(in.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::vector<char32_t> utf8CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const size_t n = validSequence(s, i);
        if (n == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        auto c = static_cast<unsigned char>(s[i]);
        // The mask strips the length marker from the lead byte, then each continuation byte adds
        // six bits: E2 82 AC gives 2, then 130, then 8364, which is U+20AC.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string utf8FromCodePoint(std::int64_t cp) {
    // Tested at 64 bits before narrowing, so 0x100000041 is refused instead of wrapping to 'A'.
    if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    std::string out;
    auto c = static_cast<std::uint32_t>(cp);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For U+00E9 the high bits give C3 and the low six give A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace sorimo
