#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Classifier.h"
#include "engine/LearningDbView.h"

namespace sorimo {

// The four selection screens.
enum class SelectionTable : int { hiragana = 0, katakana, kanji, word };
std::string_view text(SelectionTable t);
std::optional<SelectionTable> selectionTableFromText(std::string_view text);

struct SelectionItem {
    std::int64_t id = 0;
    std::string text;
    std::string description;
    std::int64_t jlptLevel = 0;
    bool enabled = false;
    std::optional<std::int64_t> freq;
    // Words: the reading and its pitch accent ("" when not known).
    std::string reading, accent;
    friend bool operator==(const SelectionItem&, const SelectionItem&) = default;
};

struct SavedSelection {
    std::int64_t id = 0;
    std::string name;
    std::int64_t count = 0;
    friend bool operator==(const SavedSelection&, const SavedSelection&) = default;
};

LearningDbView selectionViewFor(SorimoDatabase& db, SelectionTable table);
std::vector<Classifier> getClassifiers(Classification classification, std::int64_t maxFreq);
std::string classifierLabel(const Classifier& classifier, SelectionTable table);
std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale);
// The same rows, in the same order, restricted to the given ids: what a search
// shows, without reading the whole table for every keystroke.
std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const std::vector<std::int64_t>& onlyIds);
// A search inside the tab (or the whole table): the tab's rows that match,
// filtered first and then limited, in the tab's order. Kana: the romaji starts
// with the text, or the text holds the kana. Kanji: the character, a reading or
// a meaning. Words: the written form, the reading or a meaning, at most
// kWordSearchLimit rows. The text is matched literally ("%" and "_" included).
inline constexpr std::int64_t kWordSearchLimit = 200;
std::vector<SelectionItem> searchSelectionItems(SorimoDatabase& db, SelectionTable table,
                                                const std::optional<Classifier>& classifier, DictLocale locale,
                                                const std::string& query);
// Enables or disables exactly the rows searchSelectionItems finds, in one statement.
void setFoundEnabled(SorimoDatabase& db, SelectionTable table, const std::optional<Classifier>& classifier,
                     DictLocale locale, const std::string& query, bool enabled);

// Saving, loading and deleting a selection each commit whole or not at all:
// a refused statement never leaves the table half enabled.
// Chosen items of the table that have no stroke data (the drawing quizzes
// leave them out); 0 for words, which are not drawn.
// Sets these items of the table on or off, all in one transaction.
void setItemsEnabled(SorimoDatabase& db, SelectionTable table, const std::vector<std::int64_t>& ids, bool enabled);
std::int64_t enabledWithoutStrokes(SorimoDatabase& db, SelectionTable table);

std::vector<SavedSelection> listSavedSelections(SorimoDatabase& db, SelectionTable table);
void saveSelection(SorimoDatabase& db, SelectionTable table, const std::string& name);
void loadSelection(SorimoDatabase& db, SelectionTable table, std::int64_t id);
void deleteSelection(SorimoDatabase& db, SelectionTable table, std::int64_t id);

}  // namespace sorimo
