#include "storage/Translate.h"

#include <atomic>
#include <vector>

namespace sorimo {

namespace {
// Set once at start, before any thread asks; read from every thread.
std::atomic<Translator> installed{nullptr};
}  // namespace

void installTranslator(Translator translator) { installed.store(translator); }

std::string translate(const char* context, const char* source, const char* disambiguation, int n) {
    if (Translator t = installed.load()) return t(context, source, disambiguation, n);
    std::string out = source;
    if (n >= 0) {
        const std::string number = std::to_string(n);
        for (const std::string_view mark : {"%Ln", "%n"})
            for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + number.size()))
                out.replace(at, mark.size(), number);
    }
    return out;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t k = static_cast<size_t>(pattern[i + 1] - '1');
            if (k < values.size()) {
                out += values[k];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

}  // namespace sorimo
