/*
 * Looks texts up through one process-wide function pointer, with the English source as the
 * fallback, and puts arguments into numbered placeholders.
 */
#include "storage/Translate.h"

#include <atomic>
#include <vector>

namespace sorimo {

namespace {
// Set once at start, before any thread asks; read from every thread.
std::atomic<Translator> installed{nullptr};
}  // namespace

void installTranslator(Translator translator) { installed.store(translator); }

std::string translate(const char* context, const char* source, const char* disambiguation) {
    if (Translator t = installed.load()) return t(context, source, disambiguation);
    return source;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(pattern.size() + 32);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const size_t k = static_cast<size_t>(pattern[i + 1] - '1');
            // A placeholder without a matching argument falls through and is copied literally:
            // with one argument, "%1 of %2" keeps its "%2". Inserted values go straight to `out`,
            // which is not scanned again.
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
