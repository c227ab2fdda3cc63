#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorimo {

// How kanji (and the words outside the grouping) are grouped for selection.
enum class Classification : int { jlpt = 0, rtk, rtk6 };
std::string_view text(Classification c);
std::optional<Classification> classificationFromText(std::string_view text);

inline constexpr std::int64_t kOutsideBook = 16777216;  // 2^24

// One group of items: a JLPT level, a block of a kanji book's index, or a band
// of word frequency ranks among the items outside the chosen grouping.
struct Classifier {
    enum class Kind : int { jlpt = 0, rtk, rtk6, freq };

    Kind kind = Kind::jlpt;
    std::int64_t from = 0;
    std::optional<std::int64_t> to;  // exclusive for rtk/rtk6, inclusive for freq
    std::optional<Classification> classification;  // freq only

    std::string id() const;
    static std::optional<Classifier> parse(std::string_view text);

    friend bool operator==(const Classifier&, const Classifier&) = default;
};

// An SQL condition built from integers only, to follow " AND ".
std::string classifierClause(const Classifier& c);

}  // namespace sorimo
