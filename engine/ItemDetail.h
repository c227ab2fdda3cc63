#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dictionary/ItemTypes.h"
#include "engine/Sessions.h"
#include "storage/SorimoDatabase.h"

namespace sorimo {

// What the item detail shows beside the item's own record: its stroke paths,
// its answer history, and the items it links to.
struct ItemDetail {
    std::vector<std::string> strokes;
    std::vector<ItemHistoryEntry> history;
    std::vector<ItemData> parts, similar, containingWords, wordKanji;
};
// The detail's background load; nullopt when an id query failed (nothing is
// shown then). A single linked item that cannot be read is left out.
std::optional<ItemDetail> loadItemDetail(SorimoDatabase& db, const ItemData& item, DictLocale locale);
// The same, throwing the failure of an id query (for the message shown).
ItemDetail loadItemDetailOrThrow(SorimoDatabase& db, const ItemData& item, DictLocale locale);

}  // namespace sorimo
