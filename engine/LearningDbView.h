#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Classifier.h"
#include "dictionary/ItemTypes.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

enum class TableName : int { kanas = 0, kanjis, words };
std::string_view text(TableName t);

struct ScoredItem {
    std::int64_t id = 0;
    double shortScore = 0.0;
    double longScore = 0.0;
    double lastAsked = 0.0;
    bool answered = false;  // a score row with a time exists
};

struct ViewStats {
    std::int64_t bad = 0;
    std::int64_t meh = 0;
    std::int64_t good = 0;
    std::int64_t disabled = 0;
    friend bool operator==(const ViewStats&, const ViewStats&) = default;
};

struct LongStats {
    std::int64_t bad = 0;
    std::int64_t meh = 0;
    std::int64_t good = 0;
    double longScoreSum = 0.0;
    std::vector<std::int64_t> longPartition{0, 0, 0, 0, 0};
    friend bool operator==(const LongStats&, const LongStats&) = default;
};

struct ItemScoreState {
    std::int64_t id = 0;
    double shortScore = 0.0;
    double longScore = 0.0;
    double lastAsked = 0.0;
    friend bool operator==(const ItemScoreState&, const ItemScoreState&) = default;
};

struct EnabledCounts {
    std::int64_t bad = 0;
    std::int64_t meh = 0;
    std::int64_t good = 0;
};

inline constexpr std::int64_t kHiraganaFirst = 12352;  // U+3040
inline constexpr std::int64_t kHiraganaLast = 12447;   // U+309F
inline constexpr std::int64_t kKatakanaFirst = 12448;  // U+30A0
inline constexpr std::int64_t kKatakanaLast = 12543;   // U+30FF
// The composition quiz's kanji: those of two parts or more (the table is not
// aliased in the view's statements, so the column is named with it).
inline constexpr const char* kCompositionFilter =
    "radical = 0 AND kanjis.id IN (SELECT id_kanji1 FROM kanjis_composition GROUP BY id_kanji1 HAVING COUNT(*) >= 2)";

// The drawing quizzes' items: those with stroke data.
inline std::string hasStrokesFilter(const char* table) {
    return std::string(table) + ".id IN (SELECT id_item FROM item_strokes)";
}

// The learning state of one item table under a fixed filter, optionally for one
// knowledge type. Table names and filters are internal constants; the only
// variable pieces of the statements are integers.
struct LearningDbView {
    TableName tableName = TableName::kanas;
    std::optional<KnowledgeType> knowledgeType;
    std::string filter;
    ItemType itemType = ItemType::hiragana;
    SorimoDatabase* db = nullptr;

    static LearningDbView forKanas(SorimoDatabase& db, std::optional<KnowledgeType> knowledge, std::int64_t first,
                                   std::int64_t last, ItemType itemType);
    // The view of a statistics pair (item type, knowledge type).
    static LearningDbView forPair(SorimoDatabase& db, ItemType itemType, KnowledgeType knowledge);

    // With `dataVersion`, PRAGMA data_version is read by the same statement as
    // the ids: the value of the very snapshot the rows come from.
    std::vector<ScoredItem> getEnabledItemsAndScores(std::int64_t* dataVersion = nullptr) const;
    double getMinLastAsked() const;
    // The same from rows already read: the earliest time among answered items.
    static double minLastAsked(const std::vector<ScoredItem>& items);
    // The counts of getViewStats from rows already read (all of the view's
    // enabled items): no statement but the cached count of flagged rows.
    // `dataVersion` is PRAGMA data_version as read before the rows.
    ViewStats viewStatsOf(const std::vector<ScoredItem>& items, std::int64_t dataVersion) const;
    // getViewStats(none) through the per-connection cache of ViewCounts.h.
    ViewStats cachedViewStats() const;
    EnabledCounts getCountsForEnabled(const std::optional<Classifier>& classifier) const;
    std::int64_t getDisabledCount(const std::optional<Classifier>& classifier) const;
    std::int64_t getEnabledCount(const std::optional<Classifier>& classifier) const;
    ViewStats getViewStats(const std::optional<Classifier>& classifier) const;
    LongStats getLongStats() const;
    void setAllEnabled(bool enabled, const std::optional<Classifier>& classifier) const;
    void setItemEnabled(std::int64_t itemId, bool enabled) const;
    ItemScoreState getItemScore(std::int64_t id) const;
    // The stored row, or none when the item was never answered for this knowledge type.
    std::optional<ItemScoreState> findItemScore(std::int64_t id) const;


private:
    std::string typeCondition() const;
    std::vector<SqlValue> typeArgs() const;
};

LearningDbView getViewForTestType(SorimoDatabase& db, TestType testType, bool kanaWords);

}  // namespace sorimo
