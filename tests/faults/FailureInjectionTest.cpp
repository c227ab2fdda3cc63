// Every write path of the learner's state against the faults of real use: a
// full disk (writes past a size limit fail with EFBIG), a read-only data
// folder (as an unprivileged user), a second process holding the file, and a
// kill -9 at a random moment. Each case runs in a child process; afterwards
// the file must be sound with nothing committed lost, a failure must come
// with its cause in words, and the same write must work once the cause is
// gone. The table of outcomes is printed at the end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QLockFile>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/Answers.h"
#include "engine/Backups.h"
#include "engine/LearningDbView.h"
#include "engine/ProgressExchange.h"
#include "engine/Question.h"
#include "engine/Selection.h"
#include "engine/Sessions.h"
#include "engine/Upgrade.h"
#include "settings/AppSettings.h"
#include "storage/FileLock.h"
#include "storage/Files.h"
#include "tests/support/Fixture.h"

using namespace sorimo;
namespace fs = std::filesystem;

namespace {

// The conditions a write is put under; runInChild sets each one up in its own way.
enum class Fault { fullDisk, readOnlyFolder, secondProcess, kill };
// The name is also the column key in table(), so PrintTable finds a cell only if both sides use
// this function.
const char* faultName(Fault f) {
    switch (f) {
    case Fault::fullDisk: return "full disk";
    case Fault::readOnlyFolder: return "read-only folder";
    case Fault::secondProcess: return "second process";
    case Fault::kill: return "kill -9";
    }
    return "";
}

// Used as user and as group id when the tests run as root, because root is not held back by
// permission bits.
constexpr uid_t kNobody = 65534;

// The files of one case, made fresh from templates built once per run.
struct Env {
    // Paths inside one case's own folder. The data file sits in a subfolder, so it can be made
    // read-only apart from the rest; config takes the place of the user's settings folder.
    fs::path dir, data, backup, importFile, shipped, config;
};

// Builds three files: a data file with answers, a shipped file with the same content but another
// build id and no learner's rows, and an export of someone else's progress. Cases copy them, which
// is far cheaper than building them anew.
struct Templates {
    test::TempDir dir;
    fs::path data, shipped, importFile;
    Templates() {
        data = dir.path() / "data.sqlite";
        {
            test::FixtureDb f;
            f.basicHiragana(46);
            for (int i = 0; i < 12; ++i) f.kanji(0x4E00 + i, "a", "", "x" + std::to_string(i));
            f.sql().exec("INSERT INTO dictionary_info VALUES ('build_id', 'build-a')");
            // VACUUM INTO writes one self-contained file, with no log beside it that would have to
            // be copied too.
            f.sql().exec("VACUUM INTO ?", {data.string()});
        }
        // A month of answers.
        {
            SorimoDatabase db(std::make_unique<SQLiteDatabase>(data.string()));
            const auto session = ensureSession(db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
            // Twenty kana are asked three times each. The rounds for one kana are i, i + 20 and i
            // + 40, which differ modulo 3, so each gets one dontKnow and two sure answers: 20 and
            // 40 in total.
            for (int i = 0; i < 60; ++i)
                markAnswer(db, TestType::hiraganaToRomaji, true, session, 0x3042 + 2 * (i % 20),
                           i % 3 ? Certainty::sure : Certainty::dontKnow, std::nullopt);
            commitAllSessions(db);
        }
        shipped = dir.path() / "shipped-b.sqlite";
        // copy_file takes the main file alone, so the scope above must have closed its connection
        // first.
        fs::copy_file(data, shipped);
        {
            SQLiteDatabase b(shipped.string());
            // Strips what belongs to the learner and leaves the content, as in a file that comes
            // with a new build.
            for (const char* t : {"item_scores", "session_items", "sessions", "stats_snapshots"})
                b.exec(std::string("DELETE FROM ") + t);
            b.exec("UPDATE dictionary_info SET value = 'build-b' WHERE key = 'build_id'");
            // Moves the log into the main file and empties it, since the copies made from this
            // file take no log along.
            b.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        // Another computer's progress: 2,000 answers that this file lacks.
        const fs::path other = dir.path() / "other.sqlite";
        fs::copy_file(shipped, other);
        {
            SQLiteDatabase db(other.string());
            for (int s = 0; s < 40; ++s) {
                // Sessions start a day apart, and their 50 answers lie one second apart within the
                // 900 seconds of the session. Forty sessions of 50 make the 2,000.
                const std::int64_t start = 1'600'000'000 + s * 86'400;
                const std::int64_t id = db.insert("INSERT INTO sessions (item_type, test_types, start_time, end_time) "
                                                  "VALUES (1, '1', ?, ?)",
                                                  {start, start + 900});
                for (int a = 0; a < 50; ++a)
                    db.exec("INSERT INTO session_items (id_session, test_type, id_item_question, certainty, time) "
                            "VALUES (?, 1, ?, 2, ?)",
                            {id, std::int64_t(0x3042 + 2 * (a % 20)), start + a});
            }
        }
        importFile = dir.path() / "other.sorimo";
        SQLiteDatabase source(other.string());
        exportProgress(source, importFile);
    }
};

Templates& templates() {
    // Built on the first call. That call comes from makeEnv, before the fork, so children never
    // build templates of their own.
    static Templates t;
    return t;
}

Env makeEnv(const fs::path& dir) {
    // The values follow the order of Env's fields. The backup path stays empty here because the
    // backup can be written only once the data file is in place.
    Env e{dir, dir / "Sorimo" / "sorimo.sqlite", {}, dir / "other.sorimo", dir / "shipped-b.sqlite", dir / "config"};
    fs::create_directories(e.data.parent_path());
    fs::create_directories(e.config);
    fs::copy_file(templates().data, e.data);
    fs::copy_file(templates().shipped, e.shipped);
    fs::copy_file(templates().importFile, e.importFile);
    // This backup exists before the fault and holds the same answers as the data file; runFault
    // has to tell it apart from later ones by its path.
    e.backup = writeBackup(e.data, backupsFolder(e.data), 1'700'000'000);
    return e;
}

std::int64_t count(const fs::path& file, const std::string& sql) {
    ReadOnlyDatabase db(file);
    return std::stoll(db.text(sql.c_str()));
}

// Every answer of a file, as text, sorted: what "nothing lost" compares.
std::set<std::string> answersOf(const fs::path& file) {
    // Row ids are left out, so an answer counts as kept even if it is stored under another id. A
    // missing wrong item becomes 0, and two answers alike in all five values collapse into one
    // entry.
    std::set<std::string> out;
    SQLiteDatabase db(file.string());
    for (const SqlRow& r : db.rows("SELECT test_type, id_item_question, ifnull(id_item_wrong, 0), certainty, time "
                                   "FROM session_items"))
        out.insert(std::to_string(r[0].intValue()) + ":" + std::to_string(r[1].intValue()) + ":" +
                   std::to_string(r[2].intValue()) + ":" + std::to_string(r[3].intValue()) + ":" +
                   std::to_string(r[4].intValue()));
    return out;
}

// One write path: what the app has open before the fault, and the write.
struct Ctx {
    // What one case carries from prepare to write. db stays null for the paths that open no
    // connection in prepare, and last is filled by the swap path alone.
    Env env;
    std::unique_ptr<SorimoDatabase> db;
    std::unique_ptr<DataFileLock> lock;
    std::optional<MarkAnswerResult> last;
    std::int64_t session = 0;
};
// The split matters: prepare runs while things are still well, so a reported failure should come
// from write. Under the kill fault write runs many times on the same Ctx.
struct WritePath {
    const char* name;
    std::function<void(Ctx&)> prepare;  // before the fault: the connections the app holds
    std::function<void(Ctx&)> write;    // the write itself; throws on failure
    bool replacesContent = false;       // a restore: the content before goes to a backup
};

void openDb(Ctx& c) { c.db = std::make_unique<SorimoDatabase>(std::make_unique<SQLiteDatabase>(c.env.data.string())); }

void saveSettings(Ctx& c) {
    // Points QSettings at the case's own folder before anything is saved, so the real user's
    // settings are not touched.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(c.env.config.string()));
    AppSettings s;
    s.fontType = FontType::gothic;
    // save() reports by return value, with an empty string for success. Turning the text into an
    // exception lets this path fail in the same way as the database ones.
    if (QString why = s.save(); !why.isEmpty()) throw std::runtime_error("Your settings were not saved: " + why.toStdString());
}

// The names do more than label the table: runInChild chooses the disk limit by "import" and
// "settings", and runFault checks the stored record for "settings". Renaming a path means changing
// those comparisons too.
const std::vector<WritePath>& writePaths() {
    static const std::vector<WritePath> paths = {
        {"answer",
         [](Ctx& c) {
             openDb(c);
             // The session is made before the fault, so the write under test is the answer alone.
             c.session = ensureSession(*c.db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
         },
         [](Ctx& c) { markAnswer(*c.db, TestType::hiraganaToRomaji, true, c.session, 0x3044, Certainty::sure, 0x3046); }},
        {"swap",
         [](Ctx& c) {
             openDb(c);
             c.session = ensureSession(*c.db, ItemType::hiragana, {TestType::hiraganaToRomaji}, std::nullopt);
             // A swap needs an answer to turn round. Its result is kept in last because
             // swapInputFor builds the input from it.
             c.last = markAnswer(*c.db, TestType::hiraganaToRomaji, true, c.session, 0x3044, Certainty::dontKnow, 0x3046);
         },
         [](Ctx& c) {
             const MarkAnswerResult& r = *c.last;
             swapLastAnswer(*c.db, swapInputFor(TestType::hiraganaToRomaji, Certainty::dontKnow, 0x3044, 0x3046, r));
         }},
        {"selection toggle", openDb,
         [](Ctx& c) { selectionViewFor(*c.db, SelectionTable::hiragana).setItemEnabled(0x3042, false); }},
        {"selection bulk", openDb,
         [](Ctx& c) { selectionViewFor(*c.db, SelectionTable::hiragana).setAllEnabled(false, std::nullopt); }},
        {"saved selection", openDb, [](Ctx& c) { saveSelection(*c.db, SelectionTable::kanji, "mine"); }},
        {"backup", openDb, [](Ctx& c) { writeBackup(c.env.data, backupsFolder(c.env.data), std::time(nullptr)); }},
        {"restore", openDb,
         [](Ctx& c) { restoreBackup(c.db->sql, c.env.data, c.env.backup, c.env.shipped, std::time(nullptr)); }, true},
        {"update", [](Ctx&) {}, [](Ctx& c) { upgradeIfNeeded(*c.lock, c.env.shipped); }},
        {"export", openDb, [](Ctx& c) { exportProgress(c.db->sql, c.env.dir / "out.sorimo"); }},
        {"import", openDb, [](Ctx& c) { importProgress(c.db->sql, c.env.importFile); }},
        {"settings", [](Ctx&) {}, saveSettings},
    };
    return paths;
}

// What the user is told: the failure's cause in words (with what to do).
bool toldInWords(const std::string& message) {
    // One match with the advice for any known cause is enough; the test does not ask whether it is
    // the cause that was set up.
    for (FailureCause c : {FailureCause::diskFull, FailureCause::readOnly, FailureCause::inUse, FailureCause::damaged,
                           FailureCause::diskError, FailureCause::missing})
        if (message.find(failureAdvice(c)) != std::string::npos) return true;
    return message.find("could not be written") != std::string::npos;  // the settings file
}

// failed stays false both for a write that succeeded and for a child killed before it could
// report.
struct Outcome {
    bool failed = false;  // the write reported a failure
    std::string message;
};

// Runs `path` in a child under `fault`; the child reports on a pipe.
Outcome runInChild(const WritePath& path, Fault fault, Env& env, int killAfterUs) {
    // The child writes one line per event, "ok n" or "failed" with the message, and the parent
    // reads until the pipe closes. The holder process, if there is one, is started first and
    // waited for at the end, so the locks are gone when this returns.
    int report[2];
    if (pipe(report) != 0) throw std::runtime_error("pipe");
    pid_t holder = -1;
    if (fault == Fault::secondProcess) {
        // Another program with a write transaction open on the data file, and
        // holding the settings file's lock, for two seconds.
        int ready[2];
        // The holder sends one byte when it has its locks. Without that wait the child could
        // finish its write before there was anything in its way.
        if (pipe(ready) != 0) throw std::runtime_error("pipe");
        holder = fork();
        if (holder == 0) {
            SQLiteDatabase other(env.data.string());
            // IMMEDIATE takes the write lock at once instead of at the first change. The update
            // then writes rows without altering a value, so the answers can be compared
            // afterwards.
            other.exec("BEGIN IMMEDIATE");
            other.exec("UPDATE kanas SET enabled = enabled");
            QLockFile settingsLock(QString::fromStdString((env.config / "Sorimo" / "Sorimo.conf.lock").string()));
            fs::create_directories(env.config / "Sorimo");
            settingsLock.lock();
            char c = 'r';
            if (write(ready[1], &c, 1) != 1) _exit(2);
            // Much longer than the child's busy timeout of 300 ms, so the child gives up on the
            // database lock while it is still held.
            usleep(2'000'000);
            _exit(0);
        }
        char c;
        if (read(ready[0], &c, 1) != 1) throw std::runtime_error("holder");
        close(ready[0]);
        close(ready[1]);
    }
    pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        auto say = [&](const std::string& s) {
            std::string line = s + "\n";
            if (write(report[1], line.data(), line.size()) < 0) _exit(3);
        };
        try {
            SQLiteDatabase::setBusyTimeout(300);
            // The group goes first: after setuid the process no longer has the right to change it.
            if (fault == Fault::readOnlyFolder && geteuid() == 0) {
                if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(4);
            }
            Ctx c{env, nullptr, nullptr, std::nullopt, 0};
            c.lock = DataFileLock::acquire(env.data, "faults");
            path.prepare(c);
            switch (fault) {
            case Fault::fullDisk: {
                // By default this signal ends the process. Ignored, it lets the write return
                // EFBIG, which the code under test can then report.
                signal(SIGXFSZ, SIG_IGN);
                // Just past what the files already hold: the next growth fails.
                std::uintmax_t largest = 0;
                // The limit applies to each regular file by its size, not to a total, and leaves
                // the report pipe alone. Only the import limit is derived from existing files:
                // with a largest file of 100,000 bytes it is 116,384. The other paths get a fixed
                // 64 or 2048 bytes.
                for (const fs::path& f : {env.importFile, fs::path(env.data.string() + "-wal")})
                    if (fs::exists(f)) largest = std::max(largest, fs::file_size(f));
                const std::string name = path.name;
                const rlim_t limit = name == "import" ? largest + 16384 : name == "settings" ? 64 : 2048;
                rlimit r{limit, limit};
                setrlimit(RLIMIT_FSIZE, &r);
                break;
            }
            case Fault::readOnlyFolder:
                chmod(env.data.parent_path().c_str(), 0555);
                chmod(backupsFolder(env.data).c_str(), 0555);
                chmod(env.dir.c_str(), 0555);
                // Has to come before config itself is closed, or the subfolder could not be
                // created.
                fs::create_directories(env.config / "Sorimo");
                chmod((env.config / "Sorimo").c_str(), 0555);
                chmod(env.config.c_str(), 0555);
                break;
            default: break;
            }
            // Repeating keeps the child writing, so that a kill at a random moment has a good
            // chance of landing inside a write.
            const int repeats = fault == Fault::kill ? 200 : 1;
            for (int i = 0; i < repeats; ++i) {
                path.write(c);
                say("ok " + std::to_string(i));
            }
        } catch (const std::exception& e) {
            say("failed " + describeFailure(e));
        }
        // Leaves without running the exit handlers and static destructors inherited from the test
        // process. The connections in Ctx were already closed at the end of the try block.
        _exit(0);
    }
    // While the parent keeps its own copy of the write end open, the read loop below would never
    // see the end of the pipe.
    close(report[1]);
    if (fault == Fault::kill) {
        // The delay counts from the fork, so a short one strikes while the child is still taking
        // its lock or preparing.
        usleep(static_cast<useconds_t>(killAfterUs));
        kill(child, SIGKILL);
    }
    std::string text;
    char buf[4096];
    // Read to the end before waiting: a child blocked on a full pipe would never exit. Under the
    // second-process fault the holder has inherited the write end as well, so the loop lasts until
    // it is gone.
    for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(report[0]);
    waitpid(child, nullptr, 0);
    if (holder > 0) waitpid(holder, nullptr, 0);
    Outcome o;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("failed ", 0) == 0) {
            // Seven is the length of "failed " with its space; the rest of the line is the
            // message.
            o.failed = true;
            o.message = line.substr(7);
        }
    return o;
}

// Hands the whole folder to the user the child will become, which needs root; for anyone else the
// files already belong to the right user. It must run before the child starts.
void makeReadableByNobody(const fs::path& dir) {
    if (geteuid() != 0) return;
    chmod(dir.c_str(), 0755);
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (chown(e.path().c_str(), kNobody, kNobody) != 0) continue;
    }
    if (chown(dir.c_str(), kNobody, kNobody) != 0) return;
}

// Undoes the child's chmod calls, so that the checks can open the files again and the temporary
// folder can be removed. It runs after every fault; folders that do not exist are skipped.
void restorePermissions(const Env& env) {
    for (const fs::path& p : {env.dir, env.data.parent_path(), backupsFolder(env.data), env.config,
                              env.config / "Sorimo"})
        if (fs::exists(p)) chmod(p.c_str(), 0755);
}

// Rows by write path, columns by fault name. A function-local static, so the tests can fill it and
// PrintTable can read it after the last of them.
std::map<std::string, std::map<std::string, std::string>>& table() {
    static std::map<std::string, std::map<std::string, std::string>> t;
    return t;
}

void runFault(Fault fault) {
    // A fixed seed gives the same series of delays on each run, though where a kill lands still
    // depends on the machine's speed.
    std::mt19937 random(20261217);
    for (const WritePath& path : writePaths()) {
        SCOPED_TRACE(std::string(path.name) + " under " + faultName(fault));
        test::TempDir dir;
        Env env = makeEnv(dir.path());
        // The state that must survive, read before the child exists. An answer that the write adds
        // later is no error, as the comparison asks only whether these are still there.
        const std::set<std::string> before = answersOf(env.data);
        if (fault == Fault::readOnlyFolder) makeReadableByNobody(dir.path());
        const int killAfter = std::uniform_int_distribution<int>(0, 40'000)(random);
        const Outcome o = runInChild(path, fault, env, killAfter);
        restorePermissions(env);

        // Sound, nothing committed lost.
        EXPECT_EQ(checkDataFile(env.data), "");
        const std::set<std::string> after = answersOf(env.data);
        std::size_t lost = 0;
        if (path.replacesContent) {
            // The content before a restore is a backup of its own.
            std::set<std::string> saved;
            // The backup from makeEnv is left out because it already holds each of these answers;
            // counting it would hide any loss. What counts is a backup made by the restore itself.
            for (const BackupInfo& b : listBackups(backupsFolder(env.data)))
                if (b.file != env.backup) saved.merge(answersOf(b.file));
            for (const std::string& a : before) lost += !after.count(a) && !saved.count(a);
        } else {
            for (const std::string& a : before) lost += !after.count(a);
        }
        EXPECT_EQ(lost, 0u);
        // A backup cut short by the fault must either not be listed or be complete.
        for (const BackupInfo& b : listBackups(backupsFolder(env.data)))
            EXPECT_EQ(checkDataFile(b.file), "") << "a listed backup is whole: " << b.file;
        if (path.name == std::string("settings")) {
            // Old or new, never half: the stored record still reads.
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(env.config.string()));
            QSettings stored(QStringLiteral("Sorimo"), QStringLiteral("Sorimo"));
            const QVariant v = stored.value(kSettingsKey);
            // No value at all is accepted too, since the fault may have struck before the first
            // save.
            EXPECT_TRUE(!v.isValid() || AppSettings::fromJson(v.toByteArray())) << "a half-written settings record";
        }
        // Told in words.
        if (o.failed) EXPECT_TRUE(toldInWords(o.message)) << o.message;
        // Works once the cause is gone.
        std::string again = "works after";
        try {
            // A fresh context on the same files. Taking the lock again also shows that the dead
            // child has left none behind.
            Ctx c{env, nullptr, DataFileLock::acquire(env.data, "faults"), std::nullopt, 0};
            SQLiteDatabase::setBusyTimeout(SQLiteDatabase::kDefaultBusyTimeoutMs);
            path.prepare(c);
            path.write(c);
        } catch (const std::exception& e) {
            again = std::string("FAILS AFTER: ") + e.what();
            ADD_FAILURE() << again;
        }
        // A killed child has no result of its own to judge, so its cell says just that, followed
        // by the loss count, for example "killed, lost 0".
        std::string cell = fault == Fault::kill ? "killed" : o.failed ? "failed, told" : "survived";
        if (o.failed && !toldInWords(o.message)) cell = "failed, NOT TOLD";
        cell += lost ? ", LOST " + std::to_string(lost) : ", lost 0";
        if (again != "works after") cell += ", " + again;
        table()[path.name][faultName(fault)] = cell;
    }
}

TEST(FailureInjection, FullDisk) { runFault(Fault::fullDisk); }
TEST(FailureInjection, ReadOnlyFolder) { runFault(Fault::readOnlyFolder); }
TEST(FailureInjection, SecondProcess) { runFault(Fault::secondProcess); }
TEST(FailureInjection, KillAtARandomMoment) { runFault(Fault::kill); }

// The table, for the record: write path x fault.
class PrintTable : public ::testing::Environment {
public:
    // Google Test calls this once all tests have run. The table is empty when a filter left out
    // the fault tests, and then nothing is printed.
    void TearDown() override {
        if (table().empty()) return;
        std::printf("\n| write path | full disk | read-only folder | second process | kill -9 |\n|---|---|---|---|---|\n");
        for (const WritePath& p : writePaths()) {
            std::printf("| %s |", p.name);
            for (Fault f : {Fault::fullDisk, Fault::readOnlyFolder, Fault::secondProcess, Fault::kill}) {
                auto& row = table()[p.name];
                // A fault that was filtered out has no entry in the row and shows as a dash.
                auto it = row.find(faultName(f));
                std::printf(" %s |", it == row.end() ? "-" : it->second.c_str());
            }
            std::printf("\n");
        }
    }
};
// Google Test takes ownership of the environment, so it must not be deleted here. Registering
// during static initialization puts it in place before the tests run.
const auto* const printTable = ::testing::AddGlobalTestEnvironment(new PrintTable);

}  // namespace
