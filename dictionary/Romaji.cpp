#include "dictionary/Romaji.h"

#include <algorithm>
#include <map>

namespace sorimo {

namespace {

// Hepburn spellings and their other standard romanisations.
const std::map<std::string, std::vector<std::string>>& otherSpellings() {
    static const std::map<std::string, std::vector<std::string>> table{
        {"shi", {"si"}},           {"chi", {"ti"}},           {"tsu", {"tu"}},           {"fu", {"hu"}},
        {"ji", {"zi"}},            {"di", {"zi"}},            {"du", {"zu"}},            {"n", {"nn"}},
        {"wo", {"o"}},             {"sha", {"sya"}},          {"shu", {"syu"}},          {"sho", {"syo"}},
        {"cha", {"tya", "cya"}},   {"chu", {"tyu", "cyu"}},   {"cho", {"tyo", "cyo"}},   {"ja", {"zya", "jya"}},
        {"ju", {"zyu", "jyu"}},    {"jo", {"zyo", "jyo"}},    {"dya", {"zya"}},          {"dyu", {"zyu"}},
        {"dyo", {"zyo"}},
    };
    return table;
}

void add(std::vector<std::string>& out, const std::string& s) {
    if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
}

// A spelling and its other romanisations.
void addWithOthers(std::vector<std::string>& out, const std::string& s) {
    add(out, s);
    auto it = otherSpellings().find(s);
    if (it != otherSpellings().end())
        for (const std::string& other : it->second) add(out, other);
}

}  // namespace

std::vector<std::string> acceptedRomaji(const std::string& romaji, const std::string& uniqueRomaji) {
    std::vector<std::string> out;
    addWithOthers(out, romaji);
    // A small kana's unique spelling is x + the full-size one's: l + it is the
    // other way keyboards take, and each of the full-size one's spellings goes.
    if (uniqueRomaji.size() > 1 && uniqueRomaji[0] == 'x') {
        std::vector<std::string> base;
        addWithOthers(base, uniqueRomaji.substr(1));
        for (const std::string& prefix : {std::string("x"), std::string("l")})
            for (const std::string& b : base) add(out, prefix + b);
    } else {
        addWithOthers(out, uniqueRomaji);
    }
    return out;
}

}  // namespace sorimo
