#include "engine/ItemDetail.h"

#include <limits>

#include "dictionary/Dictionary.h"

namespace sorimo {

std::optional<ItemDetail> loadItemDetail(SorimoDatabase& db, const ItemData& item, DictLocale locale) {
    try {
        return loadItemDetailOrThrow(db, item, locale);
    } catch (const std::exception&) {
        return std::nullopt;  // an id query failed: nothing of the lists is shown
    }
}

ItemDetail loadItemDetailOrThrow(SorimoDatabase& db, const ItemData& item, DictLocale locale) {
    ItemDetail out;
    std::int64_t id = item.id();
    try {
        out.strokes = Dictionary::of(db).getStrokes(id);
    } catch (const std::exception&) {
        out.strokes.clear();  // no animation; the rest of the details still show
    }
    try {
        out.history = getItemHistory(db, id);
    } catch (const std::exception&) {
        out.history.clear();  // no history section; the rest still shows
    }
    // A single item that cannot be read is left out; the others stay.
    auto each = [](const std::vector<std::int64_t>& ids, size_t limit, auto reader) {
        std::vector<ItemData> items;
        for (size_t i = 0; i < ids.size() && i < limit; ++i) {
            try {
                items.push_back(reader(ids[i]));
            } catch (const std::exception&) {
                continue;  // that one row is unreadable: its chip is left out
            }
        }
        return items;
    };
    auto kanji = [&](std::int64_t k) { return Dictionary::of(db).getKanjiData(k, locale); };
    auto word = [&](std::int64_t w) { return Dictionary::of(db).getWordData(w, locale); };
    const size_t all = std::numeric_limits<size_t>::max();
    {
        if (item.isKana()) {
            out.similar = each(Dictionary::of(db).getSimilarItemIds(id), 8, [&](std::int64_t k) { return Dictionary::of(db).getKanaData(k); });
        } else if (item.isKanji()) {
            out.parts = each(Dictionary::of(db).getKanjiPartIds(id), all, kanji);
            out.similar = each(Dictionary::of(db).getSimilarItemIds(id), 8, kanji);
            out.containingWords = each(Dictionary::of(db).getWordIdsContaining(id, 30), all, word);
        } else {
            auto cls = wordSimilarityClass(db, id);
            if (cls) out.similar = each(Dictionary::of(db).getSimilarWordIds(*cls, id), 6, word);
            std::vector<std::int64_t> kanjiIds;
            try {
                kanjiIds = Dictionary::of(db).getKanjiIdsInWord(item.word()->word);
            } catch (const std::exception&) {
                kanjiIds.clear();  // no kanji chips; the word's other sections still show
            }
            out.wordKanji = each(kanjiIds, all, kanji);
        }
    }
    return out;
}

}  // namespace sorimo
