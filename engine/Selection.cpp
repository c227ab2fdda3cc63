/*
 * Lists, searches, enables and saves the kana, kanji and words to study, by composing SQL over
 * their tables. A listing is assembled from a base SELECT, an optional classifier, and a narrowing
 * that adds a condition, an order and a limit; one reader runs the result and turns rows into
 * display items. The bulk switch reuses those same pieces as a subquery, so it has to stay in step
 * with what a search returns. The state behind it all is the enabled column of the item tables:
 * saved selections are copies of it, and loading one overwrites it.
 */
#include "engine/Selection.h"
#include "storage/LearningTransaction.h"

#include <cctype>

#include "dictionary/ItemText.h"
#include "storage/Transaction.h"
#include "storage/Translate.h"

namespace sorimo {

// The returned names are also what selectionTableFromText compares against, so changing one here
// changes which text is accepted there. A value outside the enum falls back to "hiragana".
std::string_view text(SelectionTable t) {
    switch (t) {
    case SelectionTable::hiragana: return "hiragana";
    case SelectionTable::katakana: return "katakana";
    case SelectionTable::kanji: return "kanji";
    case SelectionTable::word: return "word";
    }
    return "hiragana";
}

// Inverse of text(): it tries each table's name in turn, with an exact, case-sensitive match, and
// gives nullopt for unknown text. A new table must be added to this list as well, or its name will
// not be recognised.
std::optional<SelectionTable> selectionTableFromText(std::string_view t) {
    for (auto table : {SelectionTable::hiragana, SelectionTable::katakana, SelectionTable::kanji, SelectionTable::word})
        if (text(table) == t) return table;
    return std::nullopt;
}

// Both kana scripts live in one table and are told apart by code point range. Kanji and words have
// tables of their own; the kanji filter leaves out rows marked as radicals, as the kanji listing
// does, and the word filter "1" is true for each row, so it can still be joined with AND. A value
// outside the enum gives a default view.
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

// Builds the groups in display order: first the levels or index blocks of the classification, then
// either frequency bands (maxFreq of at least 1) or a single closing group for what belongs to no
// level or block.
std::vector<Classifier> getClassifiers(Classification classification, std::int64_t maxFreq) {
    using K = Classifier::Kind;
    std::vector<Classifier> out;
    switch (classification) {
    case Classification::jlpt:
        // Counts down, so N5 comes first and N1 last. Level 0 is not part of this loop; it marks
        // items without a level and is added at the end when there are no frequency bands.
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
        // The check comes after the push, so the block starting at 2800 is still added and is the
        // last one: 0-200, 200-400 ... 2800-3000. Neighbours share a bound because the upper one
        // is exclusive, which is why the label prints to - 1.
        for (std::int64_t k = 0;; k += 200) {
            out.push_back({K::rtk6, k, k + 200, std::nullopt});
            if (k >= 2800) break;
        }
        break;
    }
    if (maxFreq >= 1) {
        // Bands include both ends, unlike the index blocks. The band that reaches maxFreq is the
        // last: for 12000 they are 1-5000, 5001-10000 and 10001-15000, while exactly 5000 gives
        // just one. These classifiers also carry the classification, so the same band under two
        // classifications remains distinguishable.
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

// Turns a classifier into its translated tab title. The table matters just for level 0, where
// words and kanji have different wording. Index blocks show their exclusive upper bound less one
// (0 to 200 reads "0–199"), whereas frequency bands show theirs unchanged.
std::string classifierLabel(const Classifier& c, SelectionTable table) {
    auto n = [](std::int64_t v) { return std::to_string(v); };
    std::int64_t to = c.to.value_or(0);
    const std::string additionalKanji = translate("Selection", "Additional kanji");
    switch (c.kind) {
    case Classifier::Kind::jlpt:
        if (c.from == 0) return table == SelectionTable::word ? translate("Selection", "Additional words") : additionalKanji;
        return fill(translate("Selection", "JLPT level N%1"), {n(c.from)});
    case Classifier::Kind::rtk:
        if (c.from == kOutsideBook) return additionalKanji;
        return fill(translate("Selection", "RTK %1–%2"), {n(c.from), n(to - 1)});
    case Classifier::Kind::rtk6:
        if (c.from == kOutsideBook) return additionalKanji;
        return fill(translate("Selection", "RTK6 %1–%2"), {n(c.from), n(to - 1)});
    case Classifier::Kind::freq:
        //: A band of words by frequency rank: "Additional words 1–5000".
        return fill(translate("Selection", "Additional words %1–%2"), {n(c.from), n(to)});
    }
    return {};
}

namespace {

// Extra condition of a listing: ids, or a search, with its arguments.
struct Narrowing {
    // Starts with AND because it is appended to a listing statement that already ends in a WHERE
    // condition.
    std::string condition;  // " AND (...)" or empty
    std::vector<SqlValue> args;
    std::string limit;      // " LIMIT n" or empty
    // A search's order (best matches first, then the listing's order) and its
    // arguments, bound after the condition's; empty: the listing's order.
    std::string order;
    std::vector<SqlValue> orderArgs;
    std::string orderBy(SelectionTable table) const;
    std::vector<SqlValue> allArgs() const;
};

std::vector<SelectionItem> readSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const Narrowing& narrowing);

// SQL for the meanings in the given language, falling back to English when that column is NULL; an
// empty string is not NULL and is kept. The locale goes into the column name, which cannot be a
// bound parameter, so it must come from text(locale) and not from free text.
std::string meaningsExpression(DictLocale locale) {
    if (locale == DictLocale::en) return "meanings_en";
    return "COALESCE(meanings_" + std::string(text(locale)) + ", meanings_en)";
}

// "_"-joined entries shown joined with ", ".
std::string listText(const std::string& cell) { return joined(splitList(cell), ", "); }

// Reads a number leniently: a real is truncated, and one that cannot be converted counts as 0 and
// still succeeds. NULL, text or a blob returns false and leaves `out` untouched, which the row
// readers take as a reason to skip the row.
bool intCell(const RowCursor& r, int i, std::int64_t& out) {
    SqlValue v = r.value(i);
    if (v.isInt()) {
        out = v.intValue();
        return true;
    }
    if (v.isReal()) return truncateToInt64(v.realValue(), out) || (out = 0, true);
    return false;
}

// Accepts text cells only; for NULL or a number it returns false and leaves `out` as it was, so a
// caller may ignore the result and keep its default.
bool textCell(const RowCursor& r, int i, std::string& out) {
    SqlValue v = r.value(i);
    if (!v.isText()) return false;
    out = v.textValue();
    return true;
}

// Table and column names for saved selections: the item table, the member table's column holding
// an item id, the table of named selections, and the table of their members. They are spliced into
// statements, so they must stay constants.
struct Names {
    const char* items;
    const char* column;
    const char* selections;
    const char* members;
};

// Kana have no saved selections. The nullopt makes listing them return nothing, and saving,
// loading or deleting them do nothing.
std::optional<Names> savedTables(SelectionTable t) {
    if (t == SelectionTable::kanji) return Names{"kanjis", "id_kanji", "kanjis_selection", "kanjis_item_selection"};
    if (t == SelectionTable::word) return Names{"words", "id_word", "word_selection", "word_item_selection"};
    return std::nullopt;
}

}  // namespace

namespace {

// The statement of a table's listing (without ORDER BY): columns, table, filter.
std::string listingSql(SelectionTable table, const std::optional<Classifier>& classifier, DictLocale locale) {
    // Each statement ends inside its WHERE clause so that a narrowing can be appended; this is why
    // words without a classifier get the condition "1". The column order is a contract with
    // readSelectionItems, which reads cells by position.
    switch (table) {
    case SelectionTable::hiragana: return "SELECT id, romaji, enabled FROM kanas WHERE id BETWEEN 0x3040 AND 0x309f";
    case SelectionTable::katakana: return "SELECT id, romaji, enabled FROM kanas WHERE id BETWEEN 0x30a0 AND 0x30ff";
    case SelectionTable::kanji:
        return "SELECT id, on_readings, kun_readings, " + meaningsExpression(locale) +
               " as meanings, jlpt_level, enabled FROM kanjis WHERE radical = 0" +
               (classifier ? " AND " + classifierClause(*classifier) : std::string());
    case SelectionTable::word:
        return "SELECT id, item, reading, " + meaningsExpression(locale) +
               " as meanings, jlpt_level, freq, enabled, accent FROM words WHERE " +
               (classifier ? classifierClause(*classifier) : std::string("1"));
    }
    return {};
}

std::string listingOrder(SelectionTable table) {
    switch (table) {
    case SelectionTable::hiragana:
    case SelectionTable::katakana: return " ORDER BY id";
    // N5 first, N1 after N2, the kanji of no level last.
    case SelectionTable::kanji: return " ORDER BY jlpt_level = 0, jlpt_level DESC, rtk6_index";
    // "+freq": read the table in storage order and sort, rather than walk the
    // frequency index with a row lookup per entry (twice as fast for a whole
    // listing, four times for a search of rare text).
    case SelectionTable::word: return " ORDER BY +freq";
    }
    return {};
}

// LIKE with the user's text taken literally.
std::string likeEscaped(const std::string& text) {
    // Puts a backslash before the two LIKE wildcards and before the backslash itself, so "5%"
    // becomes "5\%" and matches a real percent sign. This works only where the statement declares
    // ESCAPE '\', so each LIKE using the result must carry that clause.
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// An empty order means the table's own listing order, so plain listings, id lists and kana
// searches need not set one.
std::string Narrowing::orderBy(SelectionTable table) const { return order.empty() ? listingOrder(table) : order; }

// Placeholders are bound by position and ORDER BY follows WHERE in the statement, so the
// condition's arguments have to come first.
std::vector<SqlValue> Narrowing::allArgs() const {
    std::vector<SqlValue> out = args;
    out.insert(out.end(), orderArgs.begin(), orderArgs.end());
    return out;
}

// Builds the condition, limit and ranking of a search. The number and order of arguments must
// match the question marks in the two SQL fragments exactly, so a change to either side needs the
// same change to the other.
Narrowing searchNarrowing(SelectionTable table, DictLocale locale, const std::string& query) {
    const std::string around = "%" + likeEscaped(query) + "%";
    // A list cell joins its entries with "_": an entry equal to the query, then
    // one starting with it, rank before a match inside a longer text ("water":
    // 水 before 泉 "spring, fountain of water"), then the listing's order.
    std::string underscoreFree = likeEscaped(query);
    // Both patterns begin with an escaped underscore, the entry separator, so they match only at
    // the start of an entry. The first also requires a separator after the query, which makes it a
    // whole entry.
    const std::string wholeEntry = "%\\_" + underscoreFree + "\\_%";
    const std::string entryStart = "%\\_" + underscoreFree + "%";
    // Lower ranks sort first, and `exact` may hold placeholders of its own, bound before the two
    // patterns. The cell is wrapped in separators so that its first and last entries match like
    // the middle ones. For "water", the cell "water_fluid" becomes "_water_fluid_" and ranks 1,
    // "waterfall" ranks 2 as an entry start, and "spring_fountain of water" ranks 3. The trailing
    // comma expects the caller to append further sort keys.
    auto rank = [&](const std::string& exact, const std::string& listCell) {
        return " ORDER BY CASE WHEN " + exact + " THEN 0 WHEN '_' || " + listCell +
               " || '_' LIKE ? ESCAPE '\\' THEN 1 WHEN '_' || " + listCell +
               " LIKE ? ESCAPE '\\' THEN 2 ELSE 3 END, ";
    };
    switch (table) {
    case SelectionTable::hiragana:
    case SelectionTable::katakana: {
        std::string lower = query;
        // The cast to unsigned char is required: the bytes of kana in UTF-8 are negative where
        // char is signed, and std::tolower is undefined for such values.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Romaji matches from its beginning, so "k" finds "ka" but not "a". The second test
        // reverses the search and looks for the row's character inside the query, so typing "かな"
        // finds both か and な; it takes the query as typed, not the lowered copy.
        return {" AND (lower(romaji) LIKE ? ESCAPE '\\' OR instr(?, char(id)) > 0)",
                {likeEscaped(lower) + "%", query}, ""};
    }
    case SelectionTable::kanji:
        // A kanji's id is its code point, so a typed character is found by comparing ids, using
        // the first character of the query only. English meanings are searched next to the chosen
        // language's, so an English word finds a kanji in each locale, but the ranking looks at
        // the displayed meanings alone.
        return {" AND (id = ? OR on_readings LIKE ? ESCAPE '\\' OR kun_readings LIKE ? ESCAPE '\\' OR meanings_en LIKE ? "
                "ESCAPE '\\' OR " + meaningsExpression(locale) + " LIKE ? ESCAPE '\\')",
                {firstCodePoint(query), around, around, around, around}, "",
                rank("id = ?", meaningsExpression(locale)) + "jlpt_level = 0, jlpt_level DESC, rtk6_index",
                {firstCodePoint(query), wholeEntry, entryStart}};
    case SelectionTable::word:
        // The limit applies after the ranking, so a broad query loses its weakest matches rather
        // than its exact ones. The query is bound twice in the ranking because either the written
        // form or the reading may equal it.
        return {" AND (item LIKE ? ESCAPE '\\' OR reading LIKE ? ESCAPE '\\' OR " + meaningsExpression(locale) +
                    " LIKE ? ESCAPE '\\')",
                {around, around, around}, " LIMIT " + std::to_string(kWordSearchLimit),
                rank("(item = ? OR reading = ?)", meaningsExpression(locale)) + "freq IS NULL, freq",
                {query, query, wholeEntry, entryStart}};
    }
    return {};
}

// Composes the statement and reads it row by row. Cells are checked before use, and a row with a
// missing column or an unreadable cell is skipped while the rest of the listing continues.
std::vector<SelectionItem> readSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const Narrowing& narrowing) {
    std::vector<SelectionItem> out;
    // The kana listings ignore the classifier: kana have no tabs.
    const std::string sql =
        listingSql(table, classifier, locale) + narrowing.condition + narrowing.orderBy(table) + narrowing.limit;
    switch (table) {
    case SelectionTable::hiragana:
    case SelectionTable::katakana:
        db.sql.eachRow(sql, narrowing.allArgs(), [&](const RowCursor& r) {
            SelectionItem it;
            std::int64_t enabled;
            if (r.columnCount() < 3 || !intCell(r, 0, it.id) || !textCell(r, 1, it.description) ||
                !intCell(r, 2, enabled))
                return;
            // The text is not stored for kana: the row's id is the character's code point. Kanji
            // below work the same way.
            it.text = fromCodePoint(it.id);
            it.enabled = enabled == 1;
            out.push_back(std::move(it));
        });
        break;
    case SelectionTable::kanji:
        db.sql.eachRow(sql, narrowing.allArgs(), [&](const RowCursor& r) {
            SelectionItem it;
            std::string on, kun, meanings;
            std::int64_t enabled;
            if (r.columnCount() < 6 || !intCell(r, 0, it.id) || !textCell(r, 1, on) || !textCell(r, 2, kun) ||
                !textCell(r, 3, meanings) || !intCell(r, 4, it.jlptLevel) || !intCell(r, 5, enabled))
                return;
            it.text = fromCodePoint(it.id);
            std::vector<std::string> parts;
            // Readings and meanings take a line each, and empty ones are dropped so that a kanji
            // lacking one kind of reading leaves no blank line.
            for (const std::string& p : {listText(on), listText(kun), listText(meanings)})
                if (!p.empty()) parts.push_back(p);
            it.description = joined(parts, "\n");
            it.enabled = enabled == 1;
            out.push_back(std::move(it));
        });
        break;
    case SelectionTable::word:
        db.sql.eachRow(sql, narrowing.allArgs(), [&](const RowCursor& r) {
            SelectionItem it;
            std::string reading, meanings;
            std::int64_t enabled, freq;
            if (r.columnCount() < 7 || !intCell(r, 0, it.id) || !textCell(r, 1, it.text) || !textCell(r, 2, reading) ||
                !textCell(r, 3, meanings) || !intCell(r, 4, it.jlptLevel) || !intCell(r, 5, freq) ||
                !intCell(r, 6, enabled))
                return;
            // Unlike for kanji, the line break is always present, so the first line is the reading
            // even when that is empty.
            it.description = reading + "\n" + listText(meanings);
            it.reading = reading;
            if (r.columnCount() > 7) textCell(r, 7, it.accent);  // NULL: not known
            it.freq = freq;
            it.enabled = enabled == 1;
            out.push_back(std::move(it));
        });
        break;
    }
    return out;
}

}  // namespace

std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale) {
    return readSelectionItems(db, table, classifier, locale, {});
}

std::vector<SelectionItem> loadSelectionItems(SorimoDatabase& db, SelectionTable table,
                                              const std::optional<Classifier>& classifier, DictLocale locale,
                                              const std::vector<std::int64_t>& onlyIds) {
    // No ids means no rows, so no statement is run.
    if (onlyIds.empty()) return {};
    Narrowing n;
    n.condition = " AND id IN (";
    // One placeholder per id, so three ids give "IN (?,?,?)". The rows come back in the listing's
    // order, not in that of the ids, and a repeated id still yields one row.
    for (size_t i = 0; i < onlyIds.size(); ++i) n.condition += i ? ",?" : "?";
    n.condition += ")";
    n.args.assign(onlyIds.begin(), onlyIds.end());
    return readSelectionItems(db, table, classifier, locale, n);
}

std::vector<SelectionItem> searchSelectionItems(SorimoDatabase& db, SelectionTable table,
                                                const std::optional<Classifier>& classifier, DictLocale locale,
                                                const std::string& query) {
    // An empty query shows the plain listing, without the word limit or the ranking.
    if (query.empty()) return loadSelectionItems(db, table, classifier, locale);
    return readSelectionItems(db, table, classifier, locale, searchNarrowing(table, locale, query));
}

// Switches the matches of a search on or off in a single statement, without loading them first.
// Items outside the matches keep their state.
void setFoundEnabled(SorimoDatabase& db, SelectionTable table, const std::optional<Classifier>& classifier,
                     DictLocale locale, const std::string& query, bool enabled) {
    Narrowing n = searchNarrowing(table, locale, query);
    // The rows the search shows: the same order before the same limit.
    const std::string found = "SELECT id FROM (" + listingSql(table, classifier, locale) + n.condition +
                              n.orderBy(table) + n.limit + ")";
    const std::string items = table == SelectionTable::kanji ? "kanjis" : table == SelectionTable::word ? "words" : "kanas";
    // The new state is bound first because SET precedes the subquery in the statement; the
    // search's arguments follow in their own order.
    std::vector<SqlValue> args{std::int64_t(enabled ? 1 : 0)};
    const std::vector<SqlValue> searchArgs = n.allArgs();
    args.insert(args.end(), searchArgs.begin(), searchArgs.end());
    // The subquery is wrapped to expose just the id, since IN needs a single column and the
    // listing selects several. Hiragana and katakana share the kanas table, and it is the
    // listing's code point range that keeps the other script unchanged.
    db.sql.exec("UPDATE " + items + " SET enabled = ? WHERE id IN (" + found + ")", args);
}

std::vector<SavedSelection> listSavedSelections(SorimoDatabase& db, SelectionTable table) {
    auto names = savedTables(table);
    if (!names) return {};
    std::vector<SavedSelection> out;
    // The count is a subquery per selection, so a selection without members is still listed, with
    // a count of 0; an inner join would drop it.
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

// Stores the currently enabled items under a name. The selection row and its members are written
// in one transaction, so a failure cannot leave a name with half its items.
void saveSelection(SorimoDatabase& db, SelectionTable table, const std::string& name) {
    auto names = savedTables(table);
    if (!names) return;
    std::string S = names->selections, M = names->members, T = names->items, C = names->column;
    Transaction transaction(db.sql);
    // The name is always bound, never part of the statement text.
    db.sql.exec("INSERT INTO " + S + " (id_selection, name) VALUES ((SELECT ifnull(MAX(id_selection), 0) + 1 FROM " + S +
                    "), ?)",
                {name});
    std::int64_t id = db.sql.scalarInt("SELECT id_selection FROM " + S + " WHERE name = ?", {name}).value_or(0);
    // Members already stored under this id are cleared first, so the selection ends up holding
    // exactly what is enabled now.
    db.sql.exec("DELETE FROM " + M + " WHERE id_selection = ?", {id});
    db.sql.exec("INSERT INTO " + M + " (id_selection, " + C + ") SELECT ?, id FROM " + T + " WHERE enabled = 1", {id});
    transaction.commit();
}

void loadSelection(SorimoDatabase& db, SelectionTable table, std::int64_t id) {
    auto names = savedTables(table);
    if (!names) return;
    std::string T = names->items;
    Transaction transaction(db.sql);  // a refused second statement must not leave everything disabled
    // Loading replaces the current state instead of adding to it, hence the reset first. An id
    // without members therefore leaves the whole table disabled.
    db.sql.exec("UPDATE " + T + " SET enabled = 0");
    db.sql.exec("UPDATE " + T + " SET enabled = 1 WHERE id IN (SELECT " + std::string(names->column) + " FROM " +
                    names->members + " WHERE id_selection = ?" + ")",
                {id});
    transaction.commit();
}

// Removes the members and then the selection itself, together or not at all. The enabled state of
// the items is not touched, even if this selection was the last one loaded.
void deleteSelection(SorimoDatabase& db, SelectionTable table, std::int64_t id) {
    auto names = savedTables(table);
    if (!names) return;
    Transaction transaction(db.sql);
    db.sql.exec(std::string("DELETE FROM ") + names->members + " WHERE id_selection = ?", {id});
    db.sql.exec(std::string("DELETE FROM ") + names->selections + " WHERE id_selection = ?", {id});
    transaction.commit();
}

// Applies one state to a given list of ids through the table's learning view, inside one
// transaction, so the list is committed as a whole. An empty list changes nothing.
void setItemsEnabled(SorimoDatabase& db, SelectionTable table, const std::vector<std::int64_t>& ids, bool enabled) {
    LearningTransaction transaction(db);
    const LearningDbView view = selectionViewFor(db, table);
    for (std::int64_t id : ids) view.setItemEnabled(id, enabled);
    transaction.commit();
}

// Counts the enabled items for which the strokes filter does not hold. Words give 0 without a
// query. The view's filter is needed besides the table name, since it separates the two kana
// scripts and leaves out radicals.
std::int64_t enabledWithoutStrokes(SorimoDatabase& db, SelectionTable table) {
    if (table == SelectionTable::word) return 0;
    const LearningDbView view = selectionViewFor(db, table);
    const std::string T(text(view.tableName));
    return db.sql
        .scalarInt("SELECT COUNT(*) FROM " + T + " WHERE " + view.filter + " AND enabled = 1 AND NOT " +
                   hasStrokesFilter(T.c_str()))
        .value_or(0);
}

}  // namespace sorimo
