#include "Selection.h"

#include "ItemText.h"

namespace sorimo {

std::string_view text(SelectionTable t) {
    switch (t) {
    case SelectionTable::hiragana: return "hiragana";
    case SelectionTable::katakana: return "katakana";
    case SelectionTable::kanji: return "kanji";
    case SelectionTable::word: return "word";
    }
    return "hiragana";
}

std::optional<SelectionTable> selectionTableFromText(std::string_view t) {
    for (auto table : {SelectionTable::hiragana, SelectionTable::katakana, SelectionTable::kanji, SelectionTable::word})
        if (text(table) == t) return table;
    return std::nullopt;
}

LearningDbView selectionViewFor(SorimoDatabase& db, SelectionTable table) {
    switch (table) {
    case SelectionTable::hiragana:
        return LearningDbView::forKanas(db, std::nullopt, kHiraganaFirst, kHiraganaLast, ItemType::hiragana);
    case SelectionTable::katakana:
        return LearningDbView::forKanas(db, std::nullopt, kKatakanaFirst, kKatakanaLast, ItemType::katakana);
    case SelectionTable::kanji: return {TableName::kanjis, std::nullopt, "radical = 0", ItemType::kanji, &db};
    case SelectionTable::word: return {TableName::words, std::nullopt, "1", ItemType::word, &db};
    }
    return {};
}

std::vector<Classifier> getClassifiers(Classification classification, std::int64_t maxFreq) {
    using K = Classifier::Kind;
    std::vector<Classifier> out;
    switch (classification) {
    case Classification::jlpt:
        for (std::int64_t level = 5; level >= 1; --level) out.push_back({K::jlpt, level, std::nullopt, std::nullopt});
        break;
    case Classification::rtk:
        // Blocks of 200 while the previous block started below 2807: 0-200 ... 3000-3200.
        for (std::int64_t k = 0;; k += 200) {
            out.push_back({K::rtk, k, k + 200, std::nullopt});
            if (k >= 2807) break;
        }
        break;
    case Classification::rtk6:
        for (std::int64_t k = 0;; k += 200) {
            out.push_back({K::rtk6, k, k + 200, std::nullopt});
            if (k >= 2800) break;
        }
        break;
    }
    if (maxFreq >= 1) {
        for (std::int64_t i = 0;; ++i) {
            std::int64_t to = 5000 * (i + 1);
            out.push_back({K::freq, 1 + 5000 * i, to, classification});
            if (to >= maxFreq) break;
        }
    } else {
        switch (classification) {
        case Classification::jlpt: out.push_back({K::jlpt, 0, std::nullopt, std::nullopt}); break;
        case Classification::rtk: out.push_back({K::rtk, kOutsideBook, kOutsideBook + 1, std::nullopt}); break;
        case Classification::rtk6: out.push_back({K::rtk6, kOutsideBook, kOutsideBook + 1, std::nullopt}); break;
        }
    }
    return out;
}

std::string classifierLabel(const Classifier& c, SelectionTable table) {
    const std::string dash = "\xE2\x80\x93";  // en dash
    auto n = [](std::int64_t v) { return std::to_string(v); };
    std::int64_t to = c.to.value_or(0);
    switch (c.kind) {
    case Classifier::Kind::jlpt:
        if (c.from == 0) return table == SelectionTable::word ? "Additional words" : "Additional kanji";
        return "JLPT level N" + n(c.from);
    case Classifier::Kind::rtk:
        if (c.from == kOutsideBook) return "Additional kanji";
        return "RTK " + n(c.from) + dash + n(to - 1);
    case Classifier::Kind::rtk6:
        if (c.from == kOutsideBook) return "Additional kanji";
        return "RTK6 " + n(c.from) + dash + n(to - 1);
    case Classifier::Kind::freq: return "Additional words " + n(c.from) + dash + n(to);
    }
    return {};
}

std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const std::vector<std::int64_t>& onlyIds, bool restricted);

namespace {

std::string meaningsExpression(DictLocale locale) {
    if (locale == DictLocale::en) return "meanings_en";
    return "COALESCE(meanings_" + std::string(text(locale)) + ", meanings_en)";
}

// "_"-joined entries shown joined with ", ".
std::string listText(const std::string& cell) { return joined(splitList(cell), ", "); }

bool intCell(const RowCursor& r, int i, std::int64_t& out) {
    SqlValue v = r.value(i);
    if (v.isInt()) {
        out = v.intValue();
        return true;
    }
    if (v.isReal()) return truncateToInt64(v.realValue(), out) || (out = 0, true);
    return false;
}

bool textCell(const RowCursor& r, int i, std::string& out) {
    SqlValue v = r.value(i);
    if (!v.isText()) return false;
    out = v.textValue();
    return true;
}

struct Names {
    const char* items;
    const char* column;
    const char* selections;
    const char* members;
};

std::optional<Names> savedTables(SelectionTable t) {
    if (t == SelectionTable::kanji) return Names{"kanjis", "id_kanji", "kanjis_selection", "kanjis_item_selection"};
    if (t == SelectionTable::word) return Names{"words", "id_word", "word_selection", "word_item_selection"};
    return std::nullopt;
}

}  // namespace

std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale) {
    return loadSelectionItems(db, table, classifier, locale, {}, false);
}

std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const std::vector<std::int64_t>& onlyIds) {
    return loadSelectionItems(db, table, classifier, locale, onlyIds, true);
}

std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const std::vector<std::int64_t>& onlyIds, bool restricted) {
    std::vector<SelectionItem> out;
    if (restricted && onlyIds.empty()) return out;
    std::vector<SqlValue> args(onlyIds.begin(), onlyIds.end());
    std::string idFilter;
    if (restricted) {
        idFilter = " AND id IN (";
        for (size_t i = 0; i < onlyIds.size(); ++i) idFilter += i ? ",?" : "?";
        idFilter += ")";
    }
    switch (table) {
    case SelectionTable::hiragana:
    case SelectionTable::katakana: {
        std::string range = table == SelectionTable::hiragana ? "id BETWEEN 0x3040 AND 0x309f" : "id BETWEEN 0x30a0 AND 0x30ff";
        db.sql.eachRow("SELECT id, romaji, enabled FROM kanas WHERE " + range + idFilter + " ORDER BY id", args,
                       [&](const RowCursor& r) {
                           SelectionItem it;
                           std::int64_t enabled;
                           if (r.columnCount() < 3 || !intCell(r, 0, it.id) || !textCell(r, 1, it.description) ||
                               !intCell(r, 2, enabled))
                               return;
                           it.text = fromCodePoint(it.id);
                           it.enabled = enabled == 1;
                           out.push_back(std::move(it));
                       });
        break;
    }
    case SelectionTable::kanji: {
        std::string sql = "SELECT id, on_readings, kun_readings, " + meaningsExpression(locale) +
                          " as meanings, jlpt_level, enabled FROM kanjis WHERE radical = 0" +
                          (classifier ? " AND " + classifierClause(*classifier) : std::string()) + idFilter +
                          " ORDER BY jlpt_level, rtk6_index";
        db.sql.eachRow(sql, args, [&](const RowCursor& r) {
            SelectionItem it;
            std::string on, kun, meanings;
            std::int64_t enabled;
            if (r.columnCount() < 6 || !intCell(r, 0, it.id) || !textCell(r, 1, on) || !textCell(r, 2, kun) ||
                !textCell(r, 3, meanings) || !intCell(r, 4, it.jlptLevel) || !intCell(r, 5, enabled))
                return;
            it.text = fromCodePoint(it.id);
            std::vector<std::string> parts;
            for (const std::string& p : {listText(on), listText(kun), listText(meanings)})
                if (!p.empty()) parts.push_back(p);
            it.description = joined(parts, "\n");
            it.enabled = enabled == 1;
            out.push_back(std::move(it));
        });
        break;
    }
    case SelectionTable::word: {
        std::string sql = "SELECT id, item, reading, " + meaningsExpression(locale) +
                          " as meanings, jlpt_level, freq, enabled FROM words" +
                          " WHERE " + (classifier ? classifierClause(*classifier) : std::string("1")) + idFilter +
                          " ORDER BY freq";
        db.sql.eachRow(sql, args, [&](const RowCursor& r) {
            SelectionItem it;
            std::string reading, meanings;
            std::int64_t enabled, freq;
            if (r.columnCount() < 7 || !intCell(r, 0, it.id) || !textCell(r, 1, it.text) || !textCell(r, 2, reading) ||
                !textCell(r, 3, meanings) || !intCell(r, 4, it.jlptLevel) || !intCell(r, 5, freq) ||
                !intCell(r, 6, enabled))
                return;
            it.description = reading + "\n" + listText(meanings);
            it.freq = freq;
            it.enabled = enabled == 1;
            out.push_back(std::move(it));
        });
        break;
    }
    }
    return out;
}

std::vector<SavedSelection> listSavedSelections(SorimoDatabase& db, SelectionTable table) {
    auto names = savedTables(table);
    if (!names) return {};
    std::vector<SavedSelection> out;
    db.sql.eachRow(std::string("SELECT s.id_selection, s.name, (SELECT COUNT(*) FROM ") + names->members +
                       " ss WHERE ss.id_selection = s.id_selection) as n FROM " + names->selections + " s",
                   {}, [&](const RowCursor& r) {
                       SavedSelection s;
                       if (r.columnCount() < 3 || !intCell(r, 0, s.id) || !textCell(r, 1, s.name) ||
                           !intCell(r, 2, s.count))
                           return;
                       out.push_back(std::move(s));
                   });
    return out;
}

void saveSelection(SorimoDatabase& db, SelectionTable table, const std::string& name) {
    auto names = savedTables(table);
    if (!names) return;
    std::string S = names->selections, M = names->members, T = names->items, C = names->column;
    // The name is always bound, never part of the statement text.
    db.sql.exec("INSERT INTO " + S + " (id_selection, name) VALUES ((SELECT ifnull(MAX(id_selection), 0) + 1 FROM " + S +
                    "), ?)",
                {name});
    std::int64_t id = db.sql.scalarInt("SELECT id_selection FROM " + S + " WHERE name = ?", {name}).value_or(0);
    db.sql.exec("DELETE FROM " + M + " WHERE id_selection = ?", {id});
    db.sql.exec("INSERT INTO " + M + " (id_selection, " + C + ") SELECT ?, id FROM " + T + " WHERE enabled = 1", {id});
}

void loadSelection(SorimoDatabase& db, SelectionTable table, std::int64_t id) {
    auto names = savedTables(table);
    if (!names) return;
    std::string T = names->items;
    db.sql.exec("UPDATE " + T + " SET enabled = 0");
    db.sql.exec("UPDATE " + T + " SET enabled = 1 WHERE id IN (SELECT " + std::string(names->column) + " FROM " +
                    names->members + " WHERE id_selection = ?" + ")",
                {id});
}

void deleteSelection(SorimoDatabase& db, SelectionTable table, std::int64_t id) {
    auto names = savedTables(table);
    if (!names) return;
    db.sql.exec(std::string("DELETE FROM ") + names->members + " WHERE id_selection = ?", {id});
    db.sql.exec(std::string("DELETE FROM ") + names->selections + " WHERE id_selection = ?", {id});
}

}  // namespace sorimo
