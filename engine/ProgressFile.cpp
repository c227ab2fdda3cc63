/*
 * Turns a progress file into a FileContent in memory, or refuses it at the first bad value;
 * nothing here writes to the file or to the data file. readProgressFile checks the schema first,
 * then runs one reader per group of tables, each pulling rows through readTable and appending to
 * the shared FileContent. The readers depend on the order of tableSpecs, which they index by
 * position, and on the order of columns inside each entry. Sessions have to be read before
 * answers, because answers are stored against the session indexes built there.
 */
#include "engine/ProgressFile.h"

#include <cctype>
#include <set>
#include <unordered_set>

#include "dictionary/ItemTypes.h"
#include "engine/Clock.h"
#include "storage/SQLiteDatabase.h"
#include "storage/Translate.h"

namespace sorimo {

namespace {

// One table to read: its name, the columns to select, and which ImportLimits field caps its rows.
// The limit is a pointer to member, so the shared table list is built once while each import can
// bring its own limits.
struct TableSpec {
    const char* name;
    // The order here fixes the column numbers the readers pass to CheckedRow, so a column inserted
    // in the middle shifts every number after it.
    std::vector<const char*> columns;
    std::int64_t ImportLimits::*limit;
};

// Readers pick entries by index: 0 sessions, 1 answers, 2 scores, 3 snapshots, 4 enabled items, 5
// and 6 selections, 7 and 8 their members. checkSchema also requires every table listed here, so a
// new entry makes files without that table refused.
const std::vector<TableSpec>& tableSpecs() {
    static const std::vector<TableSpec> specs = {
        {"sessions",
         {"id", "item_type", "test_types", "start_time", "end_time", "item_count", "correct_count", "unique_item_count",
          "unique_correct_count"},
         &ImportLimits::sessions},
        {"session_items", {"id_session", "test_type", "id_item_question", "id_item_wrong", "certainty", "time"},
         &ImportLimits::answers},
        {"item_scores", {"id", "type", "short_score", "long_score", "last_correct"}, &ImportLimits::scores},
        {"stats_snapshots",
         {"item_type", "knowledge_type", "time", "good_count", "meh_count", "bad_count", "long_score_partition",
          "long_score_sum"},
         &ImportLimits::snapshots},
        {"enabled_items", {"item_table", "id"}, &ImportLimits::enabledItems},
        {"kanjis_selection", {"id_selection", "name"}, &ImportLimits::selections},
        {"word_selection", {"id_selection", "name"}, &ImportLimits::selections},
        {"kanjis_item_selection", {"id_selection", "id_kanji"}, &ImportLimits::selectionMembers},
        {"word_item_selection", {"id_selection", "id_word"}, &ImportLimits::selectionMembers},
    };
    return specs;
}

// Reads every row of `spec`'s table by column name, handing each to `visit`.
template <typename Visit>
void readTable(UntrustedDatabase& file, const TableSpec& spec, const ImportLimits& limits, Visit visit) {
    std::string sql = "SELECT ";
    for (size_t i = 0; i < spec.columns.size(); ++i) sql += std::string(i ? ", " : "") + '"' + spec.columns[i] + '"';
    sql += std::string(" FROM \"") + spec.name + "\"";
    const std::string table = spec.name;
    file.eachRow(sql, table, [&](const CheckedRow& row) {
        // Checked before the row is visited, so a table that is too long stops the import without
        // its excess rows being kept. The limit counts rows as stored, including repeats the
        // reader would later drop.
        if (row.number() > limits.*spec.limit) file.refuse(table + " has more rows than any progress file");
        visit(row);
    });
}

// Checks a comma-separated list of test type codes and returns the text unchanged, since that text
// is part of a session's identity. Lists with the same codes in another order therefore count as
// different tests.
std::string checkedTestTypes(const CheckedRow& row, const std::string& text) {
    if (text.empty()) row.bad("test_types", translate("Import", "empty"));
    size_t start = 0;
    // Using <= lets a trailing comma produce one last empty piece that is checked too. For "1,3"
    // the pieces are "1" (start 0, end 1) and "3" (start 2, end 3); start then becomes 4, past the
    // size of 3, and the loop ends.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        auto v = SQLiteDatabase::parseInteger(text.substr(start, end - start));
        if (!v || !testTypeFromCode(*v)) row.bad("test_types", "\"" + text + "\" is not a list of test types");
        start = end + 1;
    }
    return text;
}

std::string checkedPartition(const CheckedRow& row, const std::string& text) {
    size_t start = 0, parts = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        auto v = SQLiteDatabase::parseInteger(text.substr(start, end - start));
        // The count of parts rises only for a piece that parsed and is not negative, so twenty
        // counts pass and the twenty-first is refused.
        if (!v || *v < 0 || ++parts > 20) row.bad("long_score_partition", translate("Import", "not a list of counts"));
        start = end + 1;
    }
    return text;
}

// Plain tables only: a view, a trigger or a virtual table in a progress file
// is not ours, and reading through it could run anything. A data file or a
// backup (with their triggers) is first of all not an export.
void checkSchema(UntrustedDatabase& file) {
    std::set<std::string> tables;
    // Remembered during the scan and reported only after it, so a file without export_info is told
    // it is no progress file rather than which odd object it holds.
    std::string foreign;  // the first object no progress file has
    file.eachRow("SELECT type, name, ifnull(sql, '') FROM sqlite_schema", "sqlite_schema", [&](const CheckedRow& r) {
        const std::string type = r.anyText(0), name = r.anyText(1);
        std::string head = r.anyText(2).substr(0, 24);
        // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
        // outside ASCII can be where char is signed.
        for (char& ch : head) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (foreign.empty() && type != "table" && type != "index")
            //: A schema object of a kind such as "view" or "trigger", then its name.
            foreign = fill(translate("Import", "it holds a %1 (%2), which no progress file has"), {type, name});
        // SQLite lists a virtual table with type "table", so only its CREATE statement tells it
        // apart. The 24 characters kept are enough for this 14-character prefix.
        if (foreign.empty() && type == "table" && head.rfind("CREATE VIRTUAL", 0) == 0)
            foreign = fill(translate("Import", "it holds a virtual table (%1), which no progress file has"), {name});
        if (type == "table") tables.insert(name);
    });
    if (!tables.count("export_info")) file.refuse(translate("Import", "not a Sorimo progress file"));
    if (!foreign.empty()) file.refuse(foreign);
    for (const TableSpec& spec : tableSpecs())
        if (!tables.count(spec.name)) file.refuse(fill(translate("Import", "the table %1 is missing"), {spec.name}));
    // Queried only once export_info is known to exist. The match is exact, so a file with any
    // other format tag is refused.
    if (file.text("SELECT value FROM export_info WHERE key = 'format'") != kExportFormat)
        file.refuse(translate("Import", "not a Sorimo progress file"));
    // Comes after the cheaper refusals because it walks the whole database; SQLite answers with
    // the single word "ok" when it finds nothing wrong.
    if (const std::string check = file.text("PRAGMA quick_check"); check != "ok")
        file.refuse(fill(translate("Import", "it is damaged (%1)"), {check}));
}

// Answers are kept to a day's margin of this computer's clock: another
// computer's may run a little ahead.
std::int64_t latestTime() { return static_cast<std::int64_t>(currentTime()) + 86400; }
// Upper bound for each stored count, and for the long score sum of a snapshot.
constexpr std::int64_t kCount = 1'000'000'000;

// Sessions, one per identity; the file's ids mapped to them.
void readSessions(UntrustedDatabase& file, const ImportLimits& limits, FileContent& c) {
    const auto& specs = tableSpecs();
    // Taken once per table, so all its rows are judged against the same moment however long the
    // reading takes.
    const std::int64_t latest = latestTime();
    std::map<std::int64_t, FileSession> byId;
    readTable(file, specs[0], limits, [&](const CheckedRow& r) {
        const std::int64_t id = r.integer(0, "id", 1, kItemIdLimit);
        FileSession s;
        s.itemType = r.integer(1, "item_type", 1, 4);
        s.testTypes = checkedTestTypes(r, r.text(2, "test_types"));
        s.start = r.integer(3, "start_time", 1, latest);
        s.end = r.optInteger(4, "end_time", 1, latest);
        s.itemCount = r.optInteger(5, "item_count", 0, kCount);
        s.correctCount = r.optInteger(6, "correct_count", 0, kCount);
        s.uniqueItemCount = r.optInteger(7, "unique_item_count", 0, kCount);
        s.uniqueCorrectCount = r.optInteger(8, "unique_correct_count", 0, kCount);
        // A repeated id is accepted when every field matches, and refused when any differs, since
        // answers naming that id would then be ambiguous.
        auto [it, added] = byId.emplace(id, s);
        if (!added && !(it->second == s)) r.bad("id", fill(translate("Import", "two different sessions share the id %1"), {std::to_string(id)}));
    });
    // Sessions are the same session when they began at the same second with
    // the same tests, inside the file as against the data file.
    std::map<std::tuple<std::int64_t, std::string, std::int64_t>, std::int64_t> byIdentity;
    // Walks the ids in ascending order, so among sessions with one identity the lowest id supplies
    // the end time and counts that are kept. If ids 5 and 9 share an identity and come first, 5 is
    // stored at index 0 and both ids map to 0.
    for (const auto& [id, s] : byId) {
        // The size before the push is the index the session will get; when the identity is already
        // known, emplace leaves the earlier index in place.
        auto [it, added] = byIdentity.emplace(std::make_tuple(s.itemType, s.testTypes, s.start),
                                              static_cast<std::int64_t>(c.sessions.size()));
        if (added) c.sessions.push_back(s);
        c.sessionOf[id] = it->second;
    }

}

// Answers of the file's sessions, each once.
void readAnswers(UntrustedDatabase& file, const ImportLimits& limits, FileContent& c) {
    const auto& specs = tableSpecs();
    const std::int64_t latest = latestTime();
    // Hashed, not ordered: a file of millions of answers is checked for
    // repeats in one pass without a tree of millions of nodes.
    struct AnswerHash {
        // Mixes the six fields that key() compares, so equal answers hash equally. A missing wrong
        // pick counts as -1, which no accepted id can be as those start at 1.
        size_t operator()(const FileAnswer& a) const {
            std::uint64_t h = 1469598103934665603ull;
            for (std::int64_t v : {a.session, a.testType, a.question, a.wrong.value_or(-1), a.certainty, a.time})
                h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    struct AnswerSame {
        bool operator()(const FileAnswer& a, const FileAnswer& b) const { return a.key() == b.key(); }
    };
    std::unordered_set<FileAnswer, AnswerHash, AnswerSame> seen;
    readTable(file, specs[1], limits, [&](const CheckedRow& r) {
        FileAnswer a;
        const std::int64_t session = r.integer(0, "id_session", 1, kItemIdLimit);
        auto s = c.sessionOf.find(session);
        // The next line dereferences the iterator, so this relies on bad() not returning.
        if (s == c.sessionOf.end()) r.bad("id_session", fill(translate("Import", "no session %1 in the file"), {std::to_string(session)}));
        // Replaced by the index before the repeat check, so the same answer recorded under two ids
        // of one merged session is also dropped.
        a.session = s->second;
        a.testType = r.integer(1, "test_type", 1, kTestTypeCount);
        a.question = r.integer(2, "id_item_question", 1, kItemIdLimit - 1);
        a.wrong = r.optInteger(3, "id_item_wrong", 1, kItemIdLimit - 1);
        a.certainty = r.integer(4, "certainty", 0, 2);
        a.time = r.integer(5, "time", 1, latest);
        if (seen.insert(a).second) c.answers.push_back(a);  // the same answer twice in the file counts once
    });

}

void readScores(UntrustedDatabase& file, const ImportLimits& limits, FileContent& c) {
    const auto& specs = tableSpecs();
    const std::int64_t latest = latestTime();
    // An item may have one score per knowledge type. A second row for the pair is refused even
    // when identical, unlike repeated sessions and answers.
    std::set<std::pair<std::int64_t, std::int64_t>> scored;
    readTable(file, specs[2], limits, [&](const CheckedRow& r) {
        FileScore s;
        s.id = r.integer(0, "id", 1, kItemIdLimit - 1);
        s.type = r.integer(1, "type", 1, 3);
        s.shortScore = r.real(2, "short_score", 0.0, 1.0);
        s.longScore = r.real(3, "long_score", 0.0, 1.0);
        // 0 is what an older version wrote for an undone wrong pick: kept, and repaired after the merge.
        if (!r.isNull(4)) s.last = r.real(4, "last_correct", 0.0, static_cast<double>(latest));
        if (!scored.insert({s.id, s.type}).second) r.bad("id", translate("Import", "two scores for the same item and knowledge type"));
        c.scores.push_back(s);
    });

}

void readSnapshots(UntrustedDatabase& file, const ImportLimits& limits, FileContent& c) {
    const auto& specs = tableSpecs();
    const std::int64_t latest = latestTime();
    // Repeated snapshots are not looked for here; every row that passes its checks is appended.
    readTable(file, specs[3], limits, [&](const CheckedRow& r) {
        FileSnapshot s;
        s.itemType = r.integer(0, "item_type", 1, 4);
        s.knowledgeType = r.integer(1, "knowledge_type", 1, 3);
        s.time = r.integer(2, "time", 0, latest + 86400);  // a day's start; a local day may run ahead of UTC
        s.good = r.integer(3, "good_count", 0, kCount);
        s.meh = r.integer(4, "meh_count", 0, kCount);
        s.bad = r.integer(5, "bad_count", 0, kCount);
        s.partition = checkedPartition(r, r.text(6, "long_score_partition"));
        s.longSum = r.real(7, "long_score_sum", 0.0, static_cast<double>(kCount));
        c.snapshots.push_back(s);
    });

}

// The enabled items and the saved selections with their members.
void readChosenItems(UntrustedDatabase& file, const ImportLimits& limits, FileContent& c) {
    const auto& specs = tableSpecs();
    readTable(file, specs[4], limits, [&](const CheckedRow& r) {
        const std::string table = r.text(0, "item_table");
        if (table != "kanas" && table != "kanjis" && table != "words") r.bad("item_table", "\"" + table + "\" is no item table");
        c.enabled.emplace_back(table, r.integer(1, "id", 1, kItemIdLimit - 1));
    });

    // Index 5 is the kanji selections and 6 the word selections, with the members of each two
    // places further on. The row limit applies per table, so the default of 10,000 selections
    // allows up to 20,000 over both kinds.
    for (size_t i : {size_t{5}, size_t{6}}) {
        const std::string kind = i == 5 ? "kanjis" : "word";
        // Fresh for each kind, so a kanji selection and a word selection may share an id; that is
        // why selections and members both carry their kind.
        std::set<std::int64_t> ids;
        readTable(file, specs[i], limits, [&](const CheckedRow& r) {
            FileSelection s{kind, r.integer(0, "id_selection", 1, kItemIdLimit), r.text(1, "name")};
            if (s.name.empty()) r.bad("name", translate("Import", "empty"));
            if (!ids.insert(s.id).second) r.bad("id_selection", translate("Import", "two selections share the id"));
            c.selections.push_back(s);
        });
        readTable(file, specs[i + 2], limits, [&](const CheckedRow& r) {
            FileMember m{kind, r.integer(0, "id_selection", 1, kItemIdLimit), 0};
            m.item = r.integer(1, i == 5 ? "id_kanji" : "id_word", 1, kItemIdLimit - 1);
            // Works because the selections of this kind were all read just above; reading members
            // first would refuse every one.
            if (!ids.count(m.selection)) r.bad("id_selection", fill(translate("Import", "no selection %1 in the file"), {std::to_string(m.selection)}));
            c.members.push_back(m);
        });
    }
}

}  // namespace

FileContent readProgressFile(UntrustedDatabase& file, const ImportLimits& limits) {
    // Has to come first: the queries below assume plain tables that are all present.
    checkSchema(file);
    FileContent c;
    c.buildId = file.text("SELECT value FROM export_info WHERE key = 'build_id'");
    // Measured in bytes, as std::string counts them.
    if (c.buildId.size() > 200) file.refuse(translate("Import", "its build id is too long"));
    readSessions(file, limits, c);
    readAnswers(file, limits, c);
    readScores(file, limits, c);
    readSnapshots(file, limits, c);
    readChosenItems(file, limits, c);
    return c;
}

}  // namespace sorimo
