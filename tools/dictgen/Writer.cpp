#include <sqlite3.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDateTime>

#include <algorithm>
#include <cstdlib>

#include "tools/dictgen/Build.h"
#include "strokes/StrokeGeometry.h"

namespace dictgen {

namespace {

std::string describeRows(const std::vector<std::string>& rows) {
    std::string s;
    for (size_t i = 0; i < rows.size() && i < 20; ++i) s += (i ? ", " : "") + rows[i];
    if (rows.size() > 20) s += " and " + std::to_string(rows.size() - 20) + " more";
    return s;
}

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
        if (k.jlpt < 0 || k.jlpt > 5) missingCells.push_back("kanji " + label(cp) + " jlpt_level");
    }
    for (const WordRow& w : d.words) {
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
    for (auto& [a, b, s] : d.similar)
        if (!ids.count(a) || !ids.count(b)) danglingSimilar.push_back(label(a) + " -> " + label(b));
    fail("composition parts that are not kanjis rows", danglingParts);
    fail("similar items that are not rows", danglingSimilar);

    std::vector<std::string> unparsable;
    for (auto& [id, paths] : d.strokes)
        for (size_t i = 0; i < paths.size(); ++i)
            if (sorimo::parseSvgPath(paths[i]).empty()) unparsable.push_back(label(id) + " stroke " + std::to_string(i + 1));
    fail("stroke paths that yield no polyline", unparsable);

    std::vector<std::string> thinKanji, noStrokes;
    for (const auto& [cp, k] : d.kanjis) {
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
struct Db {
    sqlite3* h = nullptr;
    ~Db() {
        if (h) sqlite3_close(h);
    }
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string m = err ? err : "unknown";
            sqlite3_free(err);
            throw std::runtime_error("SQLite: " + m);
        }
    }
};

struct Stmt {
    sqlite3_stmt* s = nullptr;
    sqlite3* h;
    Stmt(sqlite3* db, const char* sql) : h(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt& i(int k, std::int64_t v) {
        sqlite3_bind_int64(s, k, v);
        return *this;
    }
    Stmt& d(int k, double v) {
        sqlite3_bind_double(s, k, v);
        return *this;
    }
    Stmt& t(int k, const std::string& v) {
        sqlite3_bind_text(s, k, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Stmt& list(int k, const std::vector<std::string>& v, bool nullWhenEmpty) {
        if (v.empty() && nullWhenEmpty) {
            sqlite3_bind_null(s, k);
            return *this;
        }
        return t(k, listCell(v));
    }
    Stmt& null(int k) {
        sqlite3_bind_null(s, k);
        return *this;
    }
    void run() {
        if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(std::string("SQLite: ") + sqlite3_errmsg(h));
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};
}  // namespace

namespace {
// The content digest: every dictionary table in a fixed order, each cell with
// its type, so that equal content gives an equal id on any machine.
std::string contentDigest(sqlite3* h) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const char* tables[] = {"SELECT * FROM kanas ORDER BY id",
                            "SELECT * FROM kanjis ORDER BY id",
                            "SELECT * FROM words ORDER BY id",
                            "SELECT * FROM similar_items ORDER BY id_item1, id_item2",
                            "SELECT * FROM kanjis_composition ORDER BY rowid",
                            "SELECT * FROM item_strokes ORDER BY id_item, ordinal"};
    for (const char* sql : tables) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h));
        hash.addData(QByteArrayView(sql));
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                char type = static_cast<char>('0' + sqlite3_column_type(s, c));
                hash.addData(QByteArrayView(&type, 1));
                const unsigned char* text = sqlite3_column_text(s, c);
                int n = sqlite3_column_bytes(s, c);
                if (text) hash.addData(QByteArrayView(reinterpret_cast<const char*>(text), n));
                hash.addData(QByteArrayView("\x1f", 1));
            }
            hash.addData(QByteArrayView("\x1e", 1));
        }
        sqlite3_finalize(s);
    }
    return hash.result().toHex().left(16).toStdString();
}

// The build date: SOURCE_DATE_EPOCH when set (reproducible builds), else today.
std::string buildDate() {
    QDateTime when = QDateTime::currentDateTimeUtc();
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch)
        when = QDateTime::fromSecsSinceEpoch(std::atoll(epoch), Qt::UTC);
    return when.date().toString(Qt::ISODate).toStdString();
}
}  // namespace

std::string writeDatabase(const Dictionary& d, const fs::path& schema, const fs::path& out) {
    std::string buildId;
    fs::create_directories(out.parent_path());
    fs::path tmp = out;
    tmp += ".tmp-" + std::to_string(getpid());
    fs::remove(tmp);
    try {
        {
            Db db;
            if (sqlite3_open(tmp.c_str(), &db.h) != SQLITE_OK) throw std::runtime_error("cannot create " + tmp.string());
            db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
            db.exec(readFile(schema, "this project (data/schema.sql)"));
            db.exec("BEGIN");
            {
                Stmt k(db.h, "INSERT INTO kanas (id, romaji, unique_romaji, enabled) VALUES (?, ?, ?, ?)");
                for (const KanaRow& r : d.kanas) k.i(1, r.cp).t(2, r.romaji).t(3, r.uniqueRomaji).i(4, r.enabled).run();
            }
            {
                Stmt k(db.h, "INSERT INTO kanjis (id, on_readings, kun_readings, meanings_en, meanings_fr, meanings_es, "
                             "meanings_de, jlpt_level, enabled, radical, rtk_index, rtk6_index) "
                             "VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)");
                for (const auto& [cp, r] : d.kanjis)
                    k.i(1, cp).list(2, r.on, false).list(3, r.kun, false).list(4, r.en, false).list(5, r.fr, true)
                        .list(6, r.es, true).i(7, r.jlpt).i(8, r.enabled).i(9, r.radical).i(10, r.rtk).i(11, r.rtk6).run();
            }
            {
                Stmt w(db.h, "INSERT INTO words (id, item, reading, meanings_en, meanings_fr, meanings_es, meanings_de, "
                             "kana_alone, expr, jlpt_level, freq, enabled, similarity_class, rtk_index, rtk6_index) "
                             "VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                std::vector<const WordRow*> sorted;
                for (const WordRow& r : d.words) sorted.push_back(&r);
                std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->id < b->id; });
                for (const WordRow* r : sorted) {
                    w.i(1, r->id).t(2, r->item).t(3, r->reading).list(4, r->en, false).list(5, r->fr, true)
                        .list(6, r->de, true).i(7, r->kanaAlone).t(8, r->expr).i(9, r->jlpt).i(10, r->freq)
                        .i(11, r->enabled);
                    if (r->similarityClass) w.i(12, *r->similarityClass);
                    else w.null(12);
                    w.i(13, r->rtk).i(14, r->rtk6).run();
                }
            }
            {
                Stmt s(db.h, "INSERT INTO similar_items (id_item1, id_item2, similarity_score) VALUES (?, ?, ?)");
                for (auto& [a, b, score] : d.similar) s.i(1, a).i(2, b).d(3, score).run();
            }
            {
                Stmt c(db.h, "INSERT INTO kanjis_composition (id_kanji1, id_kanji2) VALUES (?, ?)");
                for (auto& [a, b] : d.composition) c.i(1, a).i(2, b).run();
            }
            {
                Stmt s(db.h, "INSERT INTO item_strokes (id_item, ordinal, path) VALUES (?, ?, ?)");
                for (auto& [id, paths] : d.strokes)
                    for (size_t i = 0; i < paths.size(); ++i) s.i(1, id).i(2, static_cast<std::int64_t>(i + 1)).t(3, paths[i]).run();
            }
            buildId = contentDigest(db.h);
            {
                Stmt info(db.h, "INSERT INTO dictionary_info (key, value) VALUES (?, ?)");
                info.t(1, "format_version").t(2, std::to_string(kFormatVersion)).run();
                info.t(1, "build_id").t(2, buildId).run();
                info.t(1, "built_on").t(2, buildDate()).run();
                info.t(1, "sources").t(2, d.sources).run();
            }
            db.exec("COMMIT");
            db.exec("VACUUM");
        }
        fs::rename(tmp, out);
        return buildId;
    } catch (...) {
        std::error_code ec;
        fs::remove(tmp, ec);
        throw;
    }
}

}  // namespace dictgen
