/*
 * Opens quiz sessions, closes them with their totals, and reads sessions and answers back for
 * statistics and history. A session row starts with its type, test list and start time; its counts
 * and end time are filled in when it is closed, and a NULL end time is what marks it as open.
 * Until then the answer log is the source of its figures, so closing, day statistics and the
 * recent list share one totals query for open sessions. Opening a session first stores a snapshot
 * of the learning figures for the item and knowledge types it will ask.
 */
#include "engine/Sessions.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/Clock.h"
#include "engine/LearningDbView.h"
#include "storage/LearningTransaction.h"

namespace sorimo {

namespace {
// The result starts at 0, which is what comes back if the conversion leaves it untouched.
std::int64_t wholeSeconds(double t) {
    std::int64_t out = 0;
    truncateToInt64(t, out);
    return out;
}

// Gives one mark per bound value, so 3 becomes "?,?,?" and 0 an empty string.
std::string placeholders(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += i ? ",?" : "?";
    return s;
}

// First cells read as ids: integers, or reals truncated; other cells skipped.
std::vector<std::int64_t> firstCellIds(const std::vector<SqlRow>& rows) {
    std::vector<std::int64_t> ids;
    for (const SqlRow& r : rows) {
        std::int64_t v;
        if (!r.empty() && r[0].readInt(v)) ids.push_back(v);
    }
    return ids;
}

// Returns false for a cell that is neither integer nor real, such as NULL, and leaves out
// unchanged. The callers here then drop the row.
bool readTime(const SqlValue& v, double& out) {
    if (v.isInt()) {
        out = static_cast<double>(v.intValue());
        return true;
    }
    if (v.isReal()) {
        out = v.realValue();
        return true;
    }
    return false;
}
}  // namespace

// Multiplies the item id by the whole second of the answer, so item 12 at second 1000 gives 12000.
// The product is taken unsigned because signed overflow would be undefined, while unsigned wraps.
std::int64_t ItemHistoryEntry::identity() const {
    auto a = static_cast<std::uint64_t>(questionItemId);
    auto b = static_cast<std::uint64_t>(wholeSeconds(time));
    return static_cast<std::int64_t>(a * b);
}

// Writes the codes with commas and no spaces, the form testTypesFromCodes reads back. The text
// holds just numbers and commas, which is why it can also be placed straight into an SQL IN list.
std::string joinedCodes(const std::vector<TestType>& testTypes) {
    std::string s;
    for (size_t i = 0; i < testTypes.size(); ++i) {
        if (i) s += ",";
        s += std::to_string(code(testTypes[i]));
    }
    return s;
}

// Lists the test types that exercise one pair of item and knowledge type. The last return of each
// case takes whatever knowledge type was not tested before it: for kana that is drawing, for words
// it is meaning.
std::vector<TestType> itemAndKnowledgeToTestTypes(ItemType itemType, KnowledgeType k) {
    using T = TestType;
    switch (itemType) {
    case ItemType::hiragana:
        if (k == KnowledgeType::reading) return {T::hiraganaToRomaji, T::hiraganaToRomajiText, T::romajiToHiragana};
        return {T::hiraganaDrawing};
    case ItemType::katakana:
        if (k == KnowledgeType::reading) return {T::katakanaToRomaji, T::katakanaToRomajiText, T::romajiToKatakana};
        return {T::katakanaDrawing};
    case ItemType::kanji:
        if (k == KnowledgeType::reading) return {T::kanjiToReading, T::readingToKanji};
        if (k == KnowledgeType::meaning) return {T::kanjiToMeaning, T::meaningToKanji};
        return {T::kanjiDrawing, T::kanjiComposition};
    case ItemType::word:
        if (k == KnowledgeType::reading) return {T::wordToReading, T::readingToWord};
        return {T::wordToMeaning, T::meaningToWord};
    }
    return {};
}

// Parses a stored list all or nothing: one empty, malformed or unknown part makes the whole result
// empty. For "1,2" the first part ends at index 1 and the second at the end of the text, after
// which start is 4, past the size of 3, and the loop stops. A trailing comma leaves start equal to
// the size, so its empty part is still seen and rejected.
std::vector<TestType> testTypesFromCodes(std::string_view joined) {
    std::vector<TestType> out;
    size_t start = 0;
    while (start <= joined.size()) {
        const size_t comma = std::min(joined.find(',', start), joined.size());
        const std::string part(joined.substr(start, comma - start));
        char* end = nullptr;
        const long long c = std::strtoll(part.c_str(), &end, 10);
        // The end check refuses text left over after the number, as in "1x", which strtoll alone
        // would read as 1.
        auto t = (!part.empty() && end && *end == '\0') ? testTypeFromCode(c) : std::nullopt;
        if (!t) return {};
        out.push_back(*t);
        start = comma + 1;
    }
    return out;
}

std::int64_t ensureSession(SorimoDatabase& db, ItemType itemType, const std::vector<TestType>& testTypes,
                           std::optional<std::int64_t> sessionId) {
    // An id of 1 or more is handed back without looking it up and without a snapshot; no id, 0 or
    // a negative one opens a new session.
    if (sessionId && *sessionId >= 1) return *sessionId;
    // Runs before this function opens its own transaction, so the snapshots are committed
    // separately and stay even if the insert below fails.
    takeSnapshotsForTestTypes(db, testTypes);
    std::int64_t start = wholeSeconds(currentTime());
    LearningTransaction transaction(db);
    std::int64_t id = db.sql.insert("INSERT INTO sessions (item_type, test_types, start_time) VALUES (?, ?, ?)",
                                    {code(itemType), joinedCodes(testTypes), start});
    transaction.commit();
    return id;
}

void takeSnapshotsForTestTypes(SorimoDatabase& db, const std::vector<TestType>& testTypes) {
    LearningTransaction transaction(db);  // the day's figures of every pair, or none
    std::set<std::pair<ItemType, KnowledgeType>> done;
    for (TestType t : testTypes) {
        auto pair = std::make_pair(itemTypeOf(t), knowledgeTypeOf(t));
        // Several test types can share a pair, as kanjiToReading and readingToKanji do, and the
        // pair's figures need computing once.
        if (!done.insert(pair).second) continue;
        LearningDbView view = LearningDbView::forPair(db, pair.first, pair.second);
        LongStats stats = view.getLongStats();
        // Covers every test type of the pair, not just those passed in, so the latest answer is
        // found whichever quiz it came from.
        std::string list = joinedCodes(itemAndKnowledgeToTestTypes(pair.first, pair.second));
        auto latest = db.sql.scalarDouble("SELECT MAX(time) as t FROM session_items WHERE test_type IN (" + list + ")");
        // MAX over no rows is NULL, so a pair without answers is dated now.
        double when = latest && *latest != 0.0 ? *latest : currentTime();
        // The user's own calendar day of the latest answer, as every other
        // figure of the progress screen counts days (stored as day x 86400).
        std::int64_t day = localDayOf(when) * 86400;
        std::string partition;
        for (size_t i = 0; i < stats.longPartition.size(); ++i) {
            if (i) partition += ",";
            partition += std::to_string(stats.longPartition[i]);
        }
        // There is one row per pair and day, and a later run for the same day overwrites it. Two
        // runs whose latest answer falls on day 20000 both write time 1728000000, and the second
        // run's figures remain.
        db.sql.exec(
            "INSERT INTO stats_snapshots (item_type, knowledge_type, time, good_count, meh_count, bad_count, "
            "long_score_partition, long_score_sum)\nVALUES (?, ?, ?, ?, ?, ?, ?, ?)\nON CONFLICT(item_type, "
            "knowledge_type, time) DO UPDATE SET\n  good_count = excluded.good_count, meh_count = excluded.meh_count, "
            "bad_count = excluded.bad_count,\n  long_score_partition = excluded.long_score_partition, long_score_sum = "
            "excluded.long_score_sum",
            {code(pair.first), code(pair.second), day, stats.good, stats.meh, stats.bad, partition,
             stats.longScoreSum});
    }
    transaction.commit();
}

namespace {

// The totals of the open sessions that hold answers: id, count, last answer's
// time, right answers, distinct items, distinct items only ever right, and
// the session's start. A few rows of the end-time and session indexes.
// A stored list is text ("1,2"); one code alone may have been stored as a number.
std::vector<TestType> storedTestTypes(const SqlValue& v) {
    if (v.isText()) return testTypesFromCodes(v.textValue());
    // The number goes through the same parser as text, so an unknown code gives an empty list here
    // too.
    if (v.isInt()) return testTypesFromCodes(std::to_string(v.intValue()));
    return {};
}

// Callers read these columns by position, so a new one belongs at the end. A session without
// answers has no row here. If one item is answered with certainty 0 and then 2, with no wrong item
// recorded, the row holds total 2, correct 1, unique 1 and unique correct 1.
std::vector<SqlRow> openSessionTotals(SorimoDatabase& db) {
    return db.sql.rows(
        "SELECT id_session,\n       COUNT(*) as total,\n       MAX(time) as max_time,\n       SUM(CASE WHEN certainty "
        "!= 0 THEN 1 ELSE 0 END) as correct,\n       COUNT(DISTINCT id_item_question) as unique_count,\n       "
        "COUNT(DISTINCT CASE WHEN certainty != 0 AND id_item_wrong IS NULL THEN id_item_question END) as "
        "unique_correct,\n       (SELECT start_time FROM sessions s WHERE s.id = id_session) as start_time,\n"
        "       (SELECT test_types FROM sessions s WHERE s.id = id_session) as test_types\n"
        "  FROM session_items WHERE id_session IN (SELECT id FROM sessions WHERE end_time IS NULL)\n"
        " GROUP BY id_session");
}

}  // namespace

// Deletes the open sessions without answers, then writes totals and an end time to the others.
// Closed sessions are not touched, so calling it again with no new session changes nothing.
void commitAllSessions(SorimoDatabase& db) {
    // Every session closed with its totals, or none: a half-closed session
    // would keep NULL counts that the statistics read as a session of nothing.
    LearningTransaction transaction(db);
    // Only an open session can be empty: a session is closed only with its
    // answers, and answers are never taken from a closed one. The open ones
    // are a few rows of the end-time index, not every session of ten years.
    auto empty = firstCellIds(
        db.sql.rows("SELECT s.id FROM sessions s WHERE s.end_time IS NULL AND NOT EXISTS (SELECT 1 FROM session_items "
                    "si WHERE si.id_session = s.id)"));
    if (!empty.empty()) {
        // One bound id per placeholder, in the same order.
        std::vector<SqlValue> args(empty.begin(), empty.end());
        db.sql.exec("DELETE FROM sessions WHERE id IN (" + placeholders(empty.size()) + ")", args);
    }
    for (const SqlRow& r : openSessionTotals(db)) {
        if (r.size() < 6) continue;
        // The end time is that of the last answer, not the present, so a session left open
        // overnight does not appear to have lasted until now.
        db.sql.exec(
            "UPDATE sessions SET item_count = ?, correct_count = ?, unique_item_count = ?, unique_correct_count = ?, "
            "end_time = ?\n WHERE id = ?",
            {r[1].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(), r[2].toInt(), r[0].toInt()});
    }
    transaction.commit();
}

std::vector<DayStatistics> getAskedItem(SorimoDatabase& db) {
    // Reading writes nothing: a session still open (a quiz running, or one a
    // crash left) counts with the totals it would be closed with.
    std::unordered_map<std::int64_t, const SqlRow*> open;
    // The map points into this vector, so it has to outlive the loop below and must not be
    // changed.
    const std::vector<SqlRow> totals = openSessionTotals(db);
    for (const SqlRow& r : totals)
        if (r.size() >= 6) open[r[0].toInt()] = &r;
    std::vector<DayStatistics> out;
    for (const SqlRow& r : db.sql.rows("SELECT start_time, item_count, correct_count, unique_item_count, "
                                       "unique_correct_count, id, end_time IS NULL FROM sessions ORDER BY "
                                       "start_time")) {
        if (r.size() < 7) continue;
        double start;
        if (!readTime(r[0], start)) continue;
        // An open session's own count columns are not filled in yet, so its figures come from the
        // totals row. Index 2 is skipped there because it holds the last answer's time.
        if (r[6].toInt() != 0) {
            auto it = open.find(r[5].toInt());
            if (it == open.end()) continue;  // empty: closing it deletes it
            const SqlRow& t = *it->second;
            out.push_back({start, t[1].toInt(), t[3].toInt(), t[4].toInt(), t[5].toInt()});
            continue;
        }
        out.push_back({start, r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toInt()});
    }
    return out;
}

// Merges open sessions, which are all read, with at most limit closed ones. That many closed rows
// are enough, because the newest limit sessions overall cannot contain more of them.
std::vector<SessionRow> recentSessions(SorimoDatabase& db, int limit) {
    std::vector<SessionRow> out;
    for (const SqlRow& r : openSessionTotals(db)) {
        SessionRow s{r[0].toInt(), 0.0, r[1].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt(), {}};
        if (r.size() >= 8) s.testTypes = storedTestTypes(r[7]);
        // Reads the start straight into the row, and a session whose start is not a number is left
        // out.
        if (r.size() >= 7 && readTime(r[6], s.startTime)) out.push_back(s);
    }
    for (const SqlRow& r : db.sql.rows("SELECT id, start_time, item_count, correct_count, unique_item_count, "
                                       "unique_correct_count, test_types FROM sessions WHERE end_time IS NOT NULL "
                                       "ORDER BY start_time DESC LIMIT ?",
                                       {std::int64_t(limit)})) {
        SessionRow s;
        if (r.size() < 6 || !r[0].readInt(s.id) || !readTime(r[1], s.startTime)) continue;
        s.itemCount = r[2].toInt();
        s.correctCount = r[3].toInt();
        s.uniqueItemCount = r[4].toInt();
        s.uniqueCorrectCount = r[5].toInt();
        if (r.size() >= 7) s.testTypes = storedTestTypes(r[6]);
        out.push_back(s);
    }
    // Open sessions were added first, so on equal start times the stable sort keeps them ahead of
    // closed ones.
    std::stable_sort(out.begin(), out.end(), [](const SessionRow& a, const SessionRow& b) { return a.startTime > b.startTime; });
    // With a limit of 10, one open and ten closed sessions make 11 rows, cut here to 10. The max
    // turns a negative limit into 0 before the cast, which would otherwise make it a huge size.
    if (out.size() > static_cast<size_t>(std::max(limit, 0))) out.resize(static_cast<size_t>(std::max(limit, 0)));
    return out;
}

// Counts the log itself, so answers of sessions still open are included.
std::int64_t answerCount(SorimoDatabase& db) {
    return db.sql.scalarInt("SELECT COUNT(*) FROM session_items").value_or(0);
}

// Returns the answers that involve the item, newest first, both where it was asked and where it
// was recorded as the wrong choice. In the second case questionItemId is another item's id.
std::vector<ItemHistoryEntry> getItemHistory(SorimoDatabase& db, std::int64_t itemId) {
    std::vector<ItemHistoryEntry> out;
    for (const SqlRow& r : db.sql.rows("SELECT time, test_type, id_item_question, id_item_wrong, certainty FROM "
                                       "session_items\n WHERE id_item_question = ? OR id_item_wrong = ? ORDER BY time "
                                       "DESC",
                                       {itemId, itemId})) {
        if (r.size() < 5) continue;
        ItemHistoryEntry e;
        if (!readTime(r[0], e.time)) continue;
        std::int64_t type, question, certainty;
        // Type, question and certainty must all be readable, or the row is dropped. The wrong item
        // may be missing, since an answer need not have one.
        if (!r[1].readInt(type) || !r[2].readInt(question) || !r[4].readInt(certainty)) continue;
        e.testType = testTypeFromCode(type).value_or(TestType::kanjiToReading);
        e.questionItemId = question;
        std::int64_t wrong;
        if (r[3].readInt(wrong)) e.wrongItemId = wrong;
        // Any certainty other than 2 or 1 counts as dontKnow.
        e.certainty = certainty == 2 ? Certainty::sure : certainty == 1 ? Certainty::maybe : Certainty::dontKnow;
        out.push_back(e);
    }
    return out;
}

}  // namespace sorimo
