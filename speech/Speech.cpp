/*
 * Turns an item into text, has an external engine speak that text into a WAV file, and keeps the
 * files in a folder of limited size. A caller takes the text from speechText and a rate from
 * speedRate, then asks SpeechCache::fetch, which returns a kept file or runs synthesize and then
 * evict. The file's modification time serves as its time of last use, so the cache needs no index
 * of its own.
 */
#include "speech/Speech.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "dictionary/ItemText.h"

namespace sorimo {

namespace fs = std::filesystem;

SpeechEngine SpeechEngine::installed() {
    SpeechEngine e;
    if (qEnvironmentVariableIsSet("SORIMO_VOICE")) e.voice = qEnvironmentVariable("SORIMO_VOICE").toStdString();
    return e;
}

bool SpeechEngine::available() const {
    std::error_code ec;
    // The error_code overloads turn a missing or unreadable path into false instead of an
    // exception.
    return fs::is_regular_file(program, ec) && fs::is_directory(dictionary, ec) && fs::is_regular_file(voice, ec);
}

QString SpeechEngine::missingText() {
    return QCoreApplication::translate("Speech", "To hear readings, install the Japanese voice: sudo apt install "
                                                 "open-jtalk hts-voice-nitech-jp-atr503-m001 (from Debian's contrib area).");
}

double speedRate(SpeechSpeed s) {
    switch (s) {
    case SpeechSpeed::slow: return 0.8;
    case SpeechSpeed::fast: return 1.2;
    case SpeechSpeed::normal: break;
    }
    return 1.0;
}

std::string_view text(SpeechSpeed s) {
    switch (s) {
    case SpeechSpeed::slow: return "slow";
    case SpeechSpeed::fast: return "fast";
    case SpeechSpeed::normal: break;
    }
    return "normal";
}

// Compares against text() itself, so the two directions cannot drift apart; a new speed must be
// added to this list too.
std::optional<SpeechSpeed> speechSpeedFromText(std::string_view t) {
    for (SpeechSpeed s : {SpeechSpeed::slow, SpeechSpeed::normal, SpeechSpeed::fast})
        if (text(s) == t) return s;
    return std::nullopt;
}

std::string speechText(const ItemData& item) {
    if (const KanaData* k = item.kana()) return k->kana;
    if (const KanjiData* k = item.kanji()) {
        std::string out;
        for (const auto* list : {&k->onReadings, &k->kunReadings})
            for (const std::string& r : *list) {
                std::string plain;
                // Works byte by byte, which is sound in UTF-8: '.' and '-' are ASCII and never
                // occur inside a multibyte character. "く.う" becomes "くう", and with "ショク" before it
                // the result is "ショク、くう".
                for (char c : r)
                    if (c != '.' && c != '-') plain += c;
                if (plain.empty()) continue;
                out += (out.empty() ? "" : "、") + plain;
            }
        return out;
    }
    const WordData* w = item.word();
    return w->accent.empty() ? w->reading : w->word;
}

void synthesize(const SpeechEngine& engine, const std::string& text, double rate, const fs::path& wav) {
    if (!engine.available()) throw std::runtime_error(SpeechEngine::missingText().toStdString());
    if (text.empty()) throw std::runtime_error(QCoreApplication::translate("Speech", "there is nothing to say").toStdString());
    fs::create_directories(wav.parent_path());
    // A part file of its own: an answer said on its own and a tap on the same
    // word may synthesise it at once.
    static std::atomic<unsigned> parts{0};
    // The part file lies beside its target, so the rename below stays within one folder. Process
    // id and counter make the name unique, as in "x.wav.4711-1.part", and the ending ".part" keeps
    // unfinished files out of bytes() and evict(), which look only at ".wav".
    const fs::path tmp = wav.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(++parts) + ".part";
    QProcess p;
    p.start(QString::fromStdString(engine.program.string()),
            {"-x", QString::fromStdString(engine.dictionary.string()), "-m", QString::fromStdString(engine.voice.string()),
             "-r", QString::number(rate, 'f', 2), "-ow", QString::fromStdString(tmp.string())});
    // The engine reads one line: a line break in the text would end it.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    p.write(QByteArray::fromStdString(line + "\n"));
    // Closing the channel gives the engine the end of its input. The wait below blocks the calling
    // thread, for up to 15 seconds.
    p.closeWriteChannel();
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(1000);
        fs::remove(tmp);
        throw std::runtime_error(
            QCoreApplication::translate("Speech", "the speech engine did not finish in 15 seconds").toStdString());
    }
    std::error_code ec;
    const auto size = fs::file_size(tmp, ec);
    // Exit code 0 alone is not enough: a part file that is missing (ec is set) or has 44 bytes or
    // fewer counts as a failure too.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || ec || size <= 44) {
        fs::remove(tmp, ec);
        throw std::runtime_error(QCoreApplication::translate("Speech", "the speech engine failed: %1")
                                     .arg(QString::fromLocal8Bit(p.readAllStandardError().trimmed().left(200)))
                                     .toStdString());
    }
    // Renaming only a finished file means a reader of the final path never meets a half-written
    // one. If the rename fails but a file is already there, that one is used and no error is
    // raised.
    fs::rename(tmp, wav, ec);  // a simultaneous twin may have put the same sound there first
    if (ec) {
        fs::remove(tmp, ec);
        if (!fs::is_regular_file(wav))
            throw std::runtime_error(QCoreApplication::translate("Speech", "the sound could not be kept in %1")
                                         .arg(QString::fromStdString(wav.parent_path().string()))
                                         .toStdString());
    }
}

fs::path SpeechCache::pathFor(const std::string& text, double rate) const {
    // The line break keeps text and rate apart, and std::to_string writes six decimals: "あ" at 0.8
    // gives "あ", a line break and "0.800000". Hashing gives a name of fixed length with no
    // characters a path could trip over.
    const QByteArray key = QByteArray::fromStdString(text + "\n" + std::to_string(rate));
    return folder_ / (QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().toStdString() + ".wav");
}

fs::path SpeechCache::fetch(const SpeechEngine& engine, const std::string& text, double rate) {
    const fs::path file = pathFor(text, rate);
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) {
        // This new time is what moves the file to the back of the queue in evict(). A failure to
        // set it is ignored, as the sound can still be played.
        fs::last_write_time(file, fs::file_time_type::clock::now(), ec);  // recently used
        return file;
    }
    synthesize(engine, text, rate, file);
    // Only a newly made file can push the folder over the cap, so a hit above skips this scan.
    evict();
    return file;
}

std::uint64_t SpeechCache::bytes() const {
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec))
        if (e.path().extension() == ".wav") total += e.file_size(ec);
    return total;
}

void SpeechCache::evict() const {
    struct File {
        fs::path path;
        fs::file_time_type used;
        std::uint64_t size;
    };
    std::vector<File> files;
    std::uint64_t total = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec)) {
        if (e.path().extension() != ".wav") continue;
        File f{e.path(), e.last_write_time(ec), e.file_size(ec)};
        total += f.size;
        files.push_back(f);
    }
    // Oldest first, so the loop can stop as soon as the rest fits. With a cap of 50 MB and files
    // of 30, 20 and 10 MB, the total of 60 drops to 30 after the first removal and the other two
    // stay.
    std::sort(files.begin(), files.end(), [](const File& a, const File& b) { return a.used < b.used; });
    for (const File& f : files) {
        if (total <= cap_) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

SpeechCache& userSpeechCache() {
    static SpeechCache cache(
        fs::path(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).toStdString()) / "speech",
        50ull * 1024 * 1024);
    return cache;
}

}  // namespace sorimo
