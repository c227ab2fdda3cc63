/*
 * Looks up the pitch accent of each word in a tab-separated table and asks a speech engine, run as
 * a child process, about the forms the table lacks. assignAccents drives the work: it packs the
 * missing forms into batches, threads run the engine on them, parseTrace turns each trace into one
 * analysis per form, and accentFor accepts an analysis only if its reading is the word's. The
 * answers, refusals included, go into the caller's table, which lasts to the next build only if it
 * is then saved with writeAccentTable.
 */
#include "tools/dictgen/Accents.h"

#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/dictgen/Build.h"

namespace dictgen {

// A single phrase drops its mora count, so {4, 0} gives "0", while {4, 0} and {3, 1} together give
// "4:0,3:1". No phrases give "".
std::string accentText(const std::vector<AccentPhrase>& phrases) {
    if (phrases.size() == 1) return std::to_string(phrases[0].downstep);
    std::string out;
    for (const AccentPhrase& p : phrases)
        out += (out.empty() ? "" : ",") + std::to_string(p.morae) + ":" + std::to_string(p.downstep);
    return out;
}

namespace {

// Hiragana U+3041 to U+3096 lies 0x60 below its katakana; other characters stay as they are, so
// readings in either script can be compared.
std::string katakana(std::string_view s) {
    std::vector<char32_t> cps = toCodePoints(s);
    for (char32_t& c : cps)
        if (c >= 0x3041 && c <= 0x3096) c += 0x60;
    return fromCodePoints(cps);
}

// "2/3" -> {2, 3}.
std::optional<std::pair<int, int>> accentAndMorae(const std::string& s) {
    const size_t slash = s.find('/');
    if (slash == std::string::npos) return std::nullopt;
    try {
        size_t used = 0;
        const int accent = std::stoi(s.substr(0, slash), &used);
        if (used != slash) return std::nullopt;
        const int morae = std::stoi(s.substr(slash + 1), &used);
        if (used != s.size() - slash - 1) return std::nullopt;
        return std::pair{accent, morae};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<std::optional<Analysis>> parseTrace(std::string_view trace, size_t forms) {
    std::vector<std::optional<Analysis>> out(forms);
    const size_t textAt = trace.find("[Text analysis result]");
    // The search starts at the first heading, so labelAt cannot come before textAt and the length
    // taken below cannot wrap around.
    const size_t labelAt = trace.find("[Output label]", textAt == std::string_view::npos ? 0 : textAt);
    if (textAt == std::string_view::npos || labelAt == std::string_view::npos) return out;

    // The analysis after its accent rules: one line per word of the text
    // (surface, part of speech ..., reading, pronunciation, accent/morae, chain
    // rule, chain flag). A word chained to the one before it (flag 1) is in its
    // accent phrase, and the phrase's first word holds the phrase's accent.
    std::istringstream in(std::string(trace.substr(textAt, labelAt - textAt)));
    std::string line;
    std::getline(in, line);  // the heading
    size_t k = 0;
    bool broken = false;
    Analysis current;
    // Closes form `k`. The index moves on even when nothing is stored, so a form that failed
    // leaves its nullopt and the later results still line up with their forms.
    auto finish = [&] {
        if (k < forms && !broken && !current.phrases.empty()) out[k] = current;
        ++k;
        current = {};
        broken = false;
    };
    while (std::getline(in, line) && k < forms) {
        if (line.empty()) continue;
        const std::vector<std::string> f = split(line, ",");
        if (f.size() != 13) {  // a comma inside a word: this form is not read
            broken = true;
            continue;
        }
        // This is the separator put between the forms; it also ends the skipping of a broken form,
        // so one bad word does not spoil its neighbours.
        if (f[0] == "。" && f[1] == "記号") {
            finish();
            continue;
        }
        const auto am = accentAndMorae(f[10]);
        if (!am || f[8] == "*" || am->second <= 0) {
            broken = true;  // a symbol spoken as a pause, or a word it does not know
            continue;
        }
        current.reading += f[8];
        // A chained word adds its morae and leaves the downstep alone: "2/3" followed by "1/2"
        // with flag 1 gives one phrase of 5 morae with downstep 2. The first word of a form opens
        // a phrase whatever its flag.
        if (f[12] == "1" && !current.phrases.empty()) current.phrases.back().morae += am->second;
        else current.phrases.push_back({am->second, am->first});
    }
    // No separator follows the last form, so it is closed here.
    if (k < forms) finish();
    return out;
}

std::optional<std::string> accentFor(const Analysis& a, std::string_view reading) {
    if (a.phrases.empty() || katakana(reading) != katakana(a.reading)) return std::nullopt;
    // A downstep equal to the mora count is allowed (the fall comes after the last mora); one
    // beyond it, such as 4 in a phrase of 3, rejects the whole word.
    for (const AccentPhrase& p : a.phrases)
        if (p.morae <= 0 || p.downstep < 0 || p.downstep > p.morae) return std::nullopt;
    return accentText(a.phrases);
}

AccentTable readAccentTable(const fs::path& path) {
    AccentTable table;
    std::ifstream in(path);
    // A table that cannot be opened counts as empty, so every word is then looked up with the
    // engine.
    if (!in) return table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = split(line, "\t");
        // split keeps empty cells, so a row whose accent is empty still has three columns as long
        // as its last tab is there.
        if (f.size() != 3) throw SourceError(path.string() + ": a line without three columns: " + line);
        table[{f[0], f[1]}] = f[2];
    }
    return table;
}

void writeAccentTable(const AccentTable& table, const fs::path& path, const std::string& engine) {
    // The rows go to a neighbouring file first, so an exception while writing leaves the table at
    // `path` as it was.
    const fs::path tmp = path.string() + ".tmp";
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    {
        std::ofstream out(tmp);
        out << "# Pitch accent of each word (written form, reading): the downstep mora per accent\n"
               "# phrase (0 = flat), as \"morae:downstep\" pairs when there are several; empty where\n"
               "# the analysis read the word otherwise. Derived by sorimo-dictgen --write-accents\n"
               "# from "
            << engine << ".\n";
        // The map is ordered by form, then reading, so equal tables give the same rows in the same
        // order.
        for (const auto& [key, accent] : table) out << key.first << '\t' << key.second << '\t' << accent << '\n';
        if (!out) throw SourceError("could not write " + tmp.string());
    }
    fs::rename(tmp, path);
}

// Tells only that the three paths exist and are of the right kind; a program that fails to run
// shows up later, as a skipped batch.
bool AccentEngine::available() const {
    return fs::is_regular_file(program) && fs::is_directory(dictionary) && fs::is_regular_file(voice);
}

size_t assignAccents(std::vector<WordRow>& words, AccentTable& table, const AccentEngine& engine,
                     std::vector<std::string>& notes) {
    // The forms the table does not know, each asked once.
    std::vector<std::string> ask;
    {
        // Forms are told apart by spelling alone: a spelling with two readings is asked once, and
        // the answer is checked against each reading at the end.
        std::set<std::string> seen;
        for (const WordRow& w : words)
            // "。" joins the forms of a line and "," splits the analysis's columns.
            if (!table.count({w.item, w.reading}) && w.item.find("。") == std::string::npos &&
                w.item.find_first_of(",\n\r\t") == std::string::npos && seen.insert(w.item).second)
                ask.push_back(w.item);
    }
    std::map<std::string, Analysis> analysed;  // an analysis without phrases: not followed
    if (!ask.empty() && engine.available()) {
        // Lines the engine reads whole (it reads up to 1,023 bytes of one line).
        std::vector<std::vector<std::string>> batches(1);
        size_t bytes = 0;
        for (const std::string& form : ask) {
            // The 3 is the UTF-8 length of "。". Forms of 9 bytes count 12 each, so 75 of them
            // reach 900 and the next one opens a new batch. A form too long for the limit gets a
            // batch to itself, and no empty batch is left before it.
            if (bytes + form.size() + 3 > 900 && !batches.back().empty()) {
                batches.emplace_back();
                bytes = 0;
            }
            batches.back().push_back(form);
            bytes += form.size() + 3;
        }
        QTemporaryDir dir;
        std::atomic<size_t> nextBatch{0};
        std::mutex lock;
        auto work = [&] {
            // The atomic increment hands each batch to one thread; a thread stops when the number
            // it draws is past the end.
            for (size_t b; (b = nextBatch++) < batches.size();) {
                const QString trace = dir.filePath(QString("trace-%1.txt").arg(b));
                QProcess p;
                p.start(QString::fromStdString(engine.program.string()),
                        {"-x", QString::fromStdString(engine.dictionary.string()), "-m",
                         QString::fromStdString(engine.voice.string()), "-r", "50", "-s", "8000", "-ow",
                         "/dev/null", "-ot", trace});
                // The forms go to its input, never on a command line.
                p.write(QByteArray::fromStdString(join(batches[b], "。") + "\n"));
                // Closing the input tells the engine that no more text will come.
                p.closeWriteChannel();
                // If the engine does not start, exceeds two minutes or reports failure, none of
                // the batch's forms enter `analysed`, which keeps them out of the table.
                if (!p.waitForFinished(120000) || p.exitCode() != 0) continue;
                std::ifstream in(trace.toStdString());
                std::stringstream text;
                text << in.rdbuf();
                auto results = parseTrace(text.str(), batches[b].size());
                // Parsing is done before the lock is taken; only the merge into the shared map
                // needs it.
                std::lock_guard g(lock);
                // A form the analysis could not follow is kept as read (no accent),
                // so that the table answers for it next time.
                for (size_t k = 0; k < results.size(); ++k)
                    analysed[batches[b][k]] = results[k].value_or(Analysis{});
            }
        };
        std::vector<std::thread> threads;
        // hardware_concurrency may return 0 when the number is unknown.
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned t = 0; t < n; ++t) threads.emplace_back(work);
        // The threads use the batches, the map and the temporary directory by reference, so they
        // must end before this block does and before `analysed` is read below.
        for (std::thread& t : threads) t.join();
    } else if (!ask.empty()) {
        notes.push_back(std::to_string(ask.size()) +
                        " words are not in the accent table and the speech engine (open-jtalk, "
                        "open-jtalk-mecab-naist-jdic, hts-voice-nitech-jp-atr503-m001) is not installed: "
                        "they have no pitch accent");
    }
    for (WordRow& w : words) {
        auto known = table.find({w.item, w.reading});
        if (known == table.end()) {
            auto a = analysed.find(w.item);
            if (a == analysed.end()) continue;  // not read: asked again next build
            // A reading that does not match is stored as "", which counts as an answer: the word
            // gets no accent and is not asked about again.
            known = table.emplace(std::pair{w.item, w.reading}, accentFor(a->second, w.reading).value_or("")).first;
        }
        if (!known->second.empty()) w.accent = known->second;
    }
    // Counts distinct written forms, including those whose batch failed.
    return engine.available() ? ask.size() : 0;
}

}  // namespace dictgen
