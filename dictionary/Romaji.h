#pragma once

#include <string>
#include <vector>

namespace sorimo {

// Every spelling a learner may type for a kana (or a kana with a small ya, yu,
// yo), lower case: the stored romaji, the stored unique spelling (wo, di, du,
// xtsu: what a Japanese keyboard takes), and the Kunrei and Nihon-shiki forms
// beside Hepburn (shi/si, chi/ti, tsu/tu, fu/hu, ji/zi, sha/sya, cha/tya/cya,
// n/nn). Small kana take the x and l prefixes both. In a stable order, without
// repeats, the stored romaji first.
std::vector<std::string> acceptedRomaji(const std::string& romaji, const std::string& uniqueRomaji);

}  // namespace sorimo
