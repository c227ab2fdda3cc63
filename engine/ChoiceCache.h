#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/LearningDbView.h"
#include "engine/MemoryModel.h"
#include "engine/ViewCounts.h"
#include "engine/Weights.h"

// What choosing a question reads on every question of a quiz, kept between
// its questions: the view's enabled items with their scores (and, for spaced
// review, their listing order), and the memory of the knowledge type with its
// parameters. With every word enabled these are tens of thousands of rows a
// question; the quiz's own answers change two of them.
//
// The same rule as the view counts (ViewCounts.h): an entry stands for the
// connection's state at its mark and is used only while the mark is current.
// A recorded answer hands its changes to `answerCommitted`, which moves every
// entry of its connection that was current before the answer to the state
// after it; any other write of the connection, or a commit of another, leaves
// the entries stale and the next question reads again.
//
// An entry is taken out while a question is prepared and kept back after, so
// that a connection's rows are never copied.
namespace sorimo {

struct ChoiceRows {
    std::vector<ScoredItem> items;  // as getEnabledItemsAndScores returns them
    // The same ids in the order the section lists them (read when first asked for).
    std::optional<std::vector<std::int64_t>> listing;
};

struct ChoiceMemory {
    std::unordered_map<std::int64_t, MemoryState> states;
    MemoryParameters params;
};

std::optional<ChoiceRows> takeChoiceRows(const ViewCountsKey& key, const ConnectionMark& now);
void keepChoiceRows(const ViewCountsKey& key, std::optional<KnowledgeType> k, const ConnectionMark& mark,
                    ChoiceRows rows);

std::optional<ChoiceMemory> takeChoiceMemory(std::uint64_t connection, KnowledgeType k, const ConnectionMark& now);
void keepChoiceMemory(std::uint64_t connection, KnowledgeType k, const ConnectionMark& mark, ChoiceMemory memory);

// What one committed answer changed: the scores it wrote and the asked item's memory.
struct AnswerChanges {
    KnowledgeType knowledge = KnowledgeType::reading;
    std::vector<ScoreUpdate> scores;
    std::optional<std::pair<std::int64_t, MemoryState>> memory;
};
void answerCommitted(std::uint64_t connection, const ConnectionMark& before, const ConnectionMark& after,
                     const AnswerChanges& changes);

}  // namespace sorimo
