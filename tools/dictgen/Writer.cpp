/*
 * Checks a finished Dictionary and writes it to an SQLite file. checkDictionary collects the
 * findings of its tests and throws them together; writeDatabase does not call it, so the caller
 * has to run it first. writeDatabase fills a temporary file with the schema, the items and the
 * links, computes a digest of the stored content as the build id, and adds the info rows. The file
 * takes the target's name only after the connection is closed, and an exception on the way removes
 * it.
 */
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>
#include <cstdlib>

#include "storage/SQLiteDatabase.h"
#include "tools/dictgen/Build.h"
#include "strokecheck/StrokeGeometry.h"

namespace dictgen {

namespace {

// At most twenty rows are spelled out, so that a problem shared by thousands stays readable: 23
// rows give twenty and then "and 3 more".
std::string describeRows(const std::vector<std::string>& rows) {
    std::string s;
    for (size_t i = 0; i < rows.size() && i < 20; ++i) s += (i ? ", " : "") + rows[i];
    if (rows.size() > 20) s += " and " + std::to_string(rows.size() - 20) + " more";
    return s;
}

// 0x10FFFF is the last Unicode code point. An id up to there is shown as its character, so 26085
// gives "日 (26085)"; a larger id is shown as a bare number.
std::string label(std::int64_t id) {
    return id <= 0x10FFFF ? utf8(static_cast<char32_t>(id)) + " (" + std::to_string(id) + ")" : std::to_string(id);
}

bool hasUnderscore(const std::vector<std::string>& items) {
    return std::any_of(items.begin(), items.end(), [](const std::string& s) { return s.find('_') != std::string::npos; });
}

}  // namespace

void checkDictionary(const Dictionary& d) {
    std::vector<std::string> problems;
    auto fail = [&](const std::string& what, const std::vector<std::string>& rows) {
        if (!rows.empty()) problems.push_back(what + ": " + describeRows(rows));
    };

    // Kanas, kanjis and words share one id space, because strokes and similar pairs name an item
    // by its id alone. The counts reveal clashes, and the keys serve below as the set of existing
    // rows.
    std::map<std::int64_t, int> ids;
    for (const KanaRow& k : d.kanas) ++ids[k.cp];
    for (const auto& [cp, k] : d.kanjis) ++ids[cp];
    for (const WordRow& w : d.words) ++ids[w.id];
    std::vector<std::string> dup, bad;
    for (auto& [id, n] : ids)
        if (n > 1) dup.push_back(label(id));
    fail("ids used by more than one row of kanas, kanjis and words", dup);

    std::vector<std::string> missingCells, underscores;
    for (const KanaRow& k : d.kanas)
        if (k.romaji.empty() || k.uniqueRomaji.empty()) missingCells.push_back("kana " + label(k.cp));
    for (const auto& [cp, k] : d.kanjis) {
        if (hasUnderscore(k.on) || hasUnderscore(k.kun) || hasUnderscore(k.en) || hasUnderscore(k.fr) ||
            hasUnderscore(k.es))
            underscores.push_back("kanji " + label(cp));
        // Level 0 stands for no level and is accepted. A value outside 0 to 5 is reported under
        // the heading of the empty cells.
        if (k.jlpt < 0 || k.jlpt > 5) missingCells.push_back("kanji " + label(cp) + " jlpt_level");
    }
    for (const WordRow& w : d.words) {
        // A frequency of 0 counts as not filled in. Meanings are not demanded here, so a word
        // without glosses passes.
        if (w.item.empty() || w.reading.empty() || w.expr.empty() || w.freq <= 0)
            missingCells.push_back("word " + std::to_string(w.id) + " " + w.item);
        if (hasUnderscore(w.en) || hasUnderscore(w.fr) || hasUnderscore(w.de))
            underscores.push_back("word " + std::to_string(w.id) + " " + w.item);
    }
    fail("required cells empty", missingCells);
    fail("list items containing \"_\"", underscores);

    std::vector<std::string> danglingParts, danglingSimilar;
    for (auto& [a, b] : d.composition)
        if (!d.kanjis.count(static_cast<char32_t>(a)) || !d.kanjis.count(static_cast<char32_t>(b)))
            danglingParts.push_back(label(a) + " -> " + label(b));
    // Unlike composition, where both ends must be kanjis rows, a similar pair may join items of
    // different tables, so the shared id map is asked.
    for (auto& [a, b, s] : d.similar)
        if (!ids.count(a) || !ids.count(b)) danglingSimilar.push_back(label(a) + " -> " + label(b));
    fail("composition parts that are not kanjis rows", danglingParts);
    fail("similar items that are not rows", danglingSimilar);

    std::vector<std::string> unparsable;
    // Stroke numbers in the message start at 1, like the ordinals that writeLinks stores.
    for (auto& [id, paths] : d.strokes)
        for (size_t i = 0; i < paths.size(); ++i)
            if (sorimo::parseSvgPath(paths[i]).empty()) unparsable.push_back(label(id) + " stroke " + std::to_string(i + 1));
    fail("stroke paths that yield no polyline", unparsable);

    std::vector<std::string> thinKanji, noStrokes;
    for (const auto& [cp, k] : d.kanjis) {
        // Rows that are switched off may be incomplete. An enabled kanji needs an English meaning
        // and at least one reading, of either kind.
        if (!k.enabled) continue;
        if ((k.on.empty() && k.kun.empty()) || k.en.empty()) thinKanji.push_back(label(cp));
        if (!d.strokes.count(cp)) noStrokes.push_back("kanji " + label(cp));
    }
    for (const KanaRow& k : d.kanas)
        if (k.enabled && !d.strokes.count(k.cp)) noStrokes.push_back("kana " + label(k.cp));
    // A component without a character of its own is shown only by its strokes.
    for (const auto& [cp, k] : d.kanjis)
        if (cp >= kComponentIdFirst && (!k.radical || !d.strokes.count(cp))) noStrokes.push_back("component " + std::to_string(cp));
    fail("enabled kanji without readings or English meanings", thinKanji);
    fail("enabled kana and kanji, or private use components, without strokes", noStrokes);

    if (!problems.empty()) throw CheckError(join(problems, "\n"));
}

namespace {

using sorimo::SQLiteDatabase;
using sorimo::SqlValue;

// A list cell, or NULL for an empty list where the column allows it.
SqlValue listValue(const std::vector<std::string>& v, bool nullWhenEmpty) {
    if (v.empty() && nullWhenEmpty) return SqlValue();
    return SqlValue(listCell(v));
}

// The content digest: every dictionary table in a fixed order, each cell with
// its type, so that equal content gives an equal id on any machine.
std::string contentDigest(SQLiteDatabase& db) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The composition is read in insertion order, so reordering d.composition changes the digest,
    // while the other tables are sorted by their ids. dictionary_info is not among them.
    const char* tables[] = {"SELECT * FROM kanas ORDER BY id",
                            "SELECT * FROM kanjis ORDER BY id",
                            "SELECT * FROM words ORDER BY id",
                            "SELECT * FROM similar_items ORDER BY id_item1, id_item2",
                            "SELECT * FROM kanjis_composition ORDER BY rowid",
                            "SELECT * FROM item_strokes ORDER BY id_item, ordinal"};
    for (const char* sql : tables) {
        // The query text goes in first and marks where each table begins, even an empty one.
        hash.addData(QByteArrayView(sql));
        db.eachRow(sql, {}, [&](const sorimo::RowCursor& row) {
            for (int c = 0; c < row.columnCount(); ++c) {
                // The type digit tells NULL from an empty string and the number 1 from the text
                // "1". The separators after each cell and row keep "ab", "c" from giving the same
                // bytes as "a", "bc".
                const char type = static_cast<char>('0' + row.storageClass(c));
                hash.addData(QByteArrayView(&type, 1));
                const std::string_view text = row.asciiText(c);  // SQLite's own text of the cell
                hash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        });
    }
    // Sixteen hex digits are the first 8 of the hash's 32 bytes.
    return hash.result().toHex().left(16).toStdString();
}

void writeItems(SQLiteDatabase& db, const Dictionary& d) {
    for (const KanaRow& r : d.kanas)
        db.exec("INSERT INTO kanas (id, romaji, unique_romaji, enabled) VALUES (?, ?, ?, ?)",
                {std::int64_t(r.cp), r.romaji, r.uniqueRomaji, std::int64_t(r.enabled)});
    // meanings_de is a literal NULL without a placeholder, so eleven values fill twelve columns.
    // The words statement below does the same with meanings_es. A new column needs its place in
    // the name list, the placeholders and the values alike.
    for (const auto& [cp, r] : d.kanjis)
        db.exec("INSERT INTO kanjis (id, on_readings, kun_readings, meanings_en, meanings_fr, meanings_es, "
                "meanings_de, jlpt_level, enabled, radical, rtk_index, rtk6_index) "
                "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)",
                {std::int64_t(cp), listValue(r.on, false), listValue(r.kun, false), listValue(r.en, false),
                 listValue(r.fr, true), listValue(r.es, true), std::int64_t(r.jlpt), std::int64_t(r.enabled),
                 std::int64_t(r.radical), r.rtk, r.rtk6});
    // Sorting pointers gives insertion by id without copying the rows or changing the order of
    // d.words, which is const here.
    std::vector<const WordRow*> sorted;
    for (const WordRow& r : d.words) sorted.push_back(&r);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->id < b->id; });
    for (const WordRow* r : sorted)
        db.exec("INSERT INTO words (id, item, reading, meanings_en, meanings_fr, meanings_es, meanings_de, "
                "kana_alone, expr, jlpt_level, freq, enabled, similarity_class, rtk_index, rtk6_index, accent) "
                "VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {r->id, r->item, r->reading, listValue(r->en, false), listValue(r->fr, true), listValue(r->de, true),
                 std::int64_t(r->kanaAlone), r->expr, std::int64_t(r->jlpt), r->freq, std::int64_t(r->enabled),
                 r->similarityClass ? SqlValue(*r->similarityClass) : SqlValue(), r->rtk, r->rtk6,
                 r->accent.empty() ? SqlValue() : SqlValue(r->accent)});
}

// Rows go in as d lists them. For the composition that order becomes the rowid order which
// contentDigest reads.
void writeLinks(SQLiteDatabase& db, const Dictionary& d) {
    for (auto& [a, b, score] : d.similar)
        db.exec("INSERT INTO similar_items (id_item1, id_item2, similarity_score) VALUES (?, ?, ?)", {a, b, score});
    for (auto& [a, b] : d.composition) db.exec("INSERT INTO kanjis_composition (id_kanji1, id_kanji2) VALUES (?, ?)", {a, b});
    for (auto& [id, paths] : d.strokes)
        for (size_t i = 0; i < paths.size(); ++i)
            db.exec("INSERT INTO item_strokes (id_item, ordinal, path) VALUES (?, ?, ?)",
                    {id, static_cast<std::int64_t>(i + 1), paths[i]});
}

// The build date: SOURCE_DATE_EPOCH when set (reproducible builds), else today.
std::string buildDate() {
    // UTC is used on both paths, so the time zone of the machine does not shift the date. An empty
    // variable counts as unset; 86400 gives 1970-01-02.
    QDateTime when = QDateTime::currentDateTimeUtc();
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
        when = QDateTime::fromSecsSinceEpoch(std::atoll(epoch), Qt::UTC);
    return when.date().toString(Qt::ISODate).toStdString();
}
}  // namespace

std::string writeDatabase(const Dictionary& d, const fs::path& schema, const fs::path& out) {
    std::string buildId;
    fs::create_directories(out.parent_path());
    // Extending the target's own path keeps the temporary file in the same directory, so the final
    // rename stays within one file system. The process id separates builds that run at once, and a
    // leftover of the same name is removed before SQLite could open it.
    fs::path tmp = out;
    tmp += ".tmp-" + std::to_string(getpid());
    fs::remove(tmp);
    try {
        {
            SQLiteDatabase db(tmp.string());
            // A build output written once: no journal, no syncing, one transaction.
            db.exec("PRAGMA journal_mode=OFF");
            db.exec("PRAGMA synchronous=OFF");
            db.execScript(readFile(schema, "this project (data/schema.sql)"));
            db.exec("BEGIN");
            writeItems(db, d);
            writeLinks(db, d);
            // The digest needs the items and links in place, and is taken before the info rows
            // because it is one of them. A new build date or source list alone leaves the id as it
            // was.
            buildId = contentDigest(db);
            for (const auto& [key, value] : {std::pair<const char*, std::string>{"format_version", std::to_string(kFormatVersion)},
                                             {"build_id", buildId},
                                             {"built_on", buildDate()},
                                             {"sources", d.sources}})
                db.exec("INSERT INTO dictionary_info (key, value) VALUES (?, ?)", {key, value});
            db.exec("COMMIT");
            // SQLite refuses VACUUM inside a transaction, so it has to follow the COMMIT.
            db.exec("VACUUM");
        }
        // The inner block has ended, so the database is closed before the file gets its final
        // name. An earlier output stays in place until this point.
        fs::rename(tmp, out);
        return buildId;
    } catch (...) {
        std::error_code ec;
        // The error code overload does not throw, so a failed removal cannot take the place of the
        // exception being passed on.
        fs::remove(tmp, ec);
        throw;
    }
}

}  // namespace dictgen
