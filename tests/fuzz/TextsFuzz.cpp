// libFuzzer target: the texts the app reads back from its own stores, which a
// user or a damaged disk can change: the settings document (JSON) and the
// classifier ids kept in it and in the selection screen. Nothing may crash;
// a document that loads saves and loads back the same; a classifier that
// parses gives an id that parses back to it and an SQL condition made of
// column names, operators and digits only.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/Classifier.h"
#include "settings/AppSettings.h"

using namespace sorimo;

namespace {

bool onlyClauseCharacters(const std::string& clause) {
    for (char c : clause)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ' || c == '=' || c == '<' ||
              c == '>' || c == '(' || c == ')' || c == '-' || c == '.'))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (auto s = AppSettings::fromJson(bytes)) {
        auto again = AppSettings::fromJson(s->toJson());
        if (!again || !(*again == *s)) std::abort();
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto c = Classifier::parse(text)) {
        auto back = Classifier::parse(c->id());
        if (!back || !(*back == *c)) std::abort();
        if (!onlyClauseCharacters(classifierClause(*c))) std::abort();
    }
    (void)classificationFromText(text);
    return 0;
}
