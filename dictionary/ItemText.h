#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dictionary/ItemTypes.h"

namespace sorimo {

// Fixed texts shared by several screens.
namespace S {
inline constexpr const char* appTitle = "Sorimo";
inline constexpr const char* search = "Search";
inline constexpr const char* confirmStopTitle = "End the quiz session?";
std::string sessionScore(std::int64_t correct, std::int64_t total);
}  // namespace S

// The character of a Unicode scalar value; empty for anything else.
std::string fromCodePoint(std::int64_t codePoint);
// The code point of the first character of UTF-8 text, or -1.
std::int64_t firstCodePoint(const std::string& text);
std::vector<std::int64_t> codePoints(const std::string& text);

std::string joined(const std::vector<std::string>& parts, const std::string& separator);
std::string kanjiReadingsText(const std::vector<std::string>& on, const std::vector<std::string>& kun);
std::string itemDescription(const ItemData& item);
// How a kana is asked for by its romaji: the stored romaji, told apart from
// another kana's same romaji where it has one ("ji (di)", "o (wo)", "small tsu").
std::string romajiPrompt(const KanaData& kana);
std::string questionText(const ItemData& item, TestType testType, bool kanaWords);
std::optional<std::string> answerText(const ItemData& item, TestType testType, bool kanaWords);

// What the screens show as a word's glyph: its reading when it is usually
// written in kana, else the written form.
std::string displayedWord(const WordData& word);
// The glyph of an item for chips: kana, kanji or displayed word.
std::string chipText(const ItemData& item);

}  // namespace sorimo
