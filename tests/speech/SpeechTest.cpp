// Speech: what is said for an item, synthesis into WAV files, and the cache.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <fstream>
#include <thread>

#include "settings/AppSettings.h"
#include "speech/Speech.h"

using namespace sorimo;
namespace fs = std::filesystem;

namespace {

struct Wav {
    int rate = 0, channels = 0, bits = 0;
    std::vector<std::int16_t> samples;
    double seconds() const { return rate ? double(samples.size()) / rate / channels : 0; }
    double rms() const {
        double sum = 0;
        for (std::int16_t s : samples) sum += double(s) * s;
        return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
    }
};

// A 16-bit PCM WAV file, read chunk by chunk.
std::optional<Wav> readWav(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") || bytes.compare(8, 4, "WAVE")) return std::nullopt;
    auto u32 = [&](size_t at) { return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8 |
                                       std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24; };
    auto u16 = [&](size_t at) { return int(std::uint8_t(bytes[at])) | int(std::uint8_t(bytes[at + 1])) << 8; };
    Wav w;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = u32(at + 4);
        if (id == "fmt ") {
            w.channels = u16(at + 10);
            w.rate = int(u32(at + 12));
            w.bits = u16(at + 22);
        } else if (id == "data") {
            for (size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
                w.samples.push_back(std::int16_t(u16(i)));
        }
        at += 8 + size;
    }
    return w;
}

class TempFolder {
public:
    TempFolder() : path_(fs::temp_directory_path() / ("sorimo-speech-" + std::to_string(::getpid()) + "-" + std::to_string(++n_))) {
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    static inline int n_ = 0;
    fs::path path_;
};

}  // namespace

TEST(Speech, EachItemIsSaidFromTheRightText) {
    EXPECT_EQ(speechText(ItemData(KanaData{0x3042, "あ", "a", "a"})), "あ");
    // A word is said from its written form when the engine reads it as the word (it then has an accent) ...
    EXPECT_EQ(speechText(ItemData(WordData{0x110001, "橋", "はし", {"bridge"}, false, "noun", 5, 10, "2"})), "橋");
    // ... else from its kana.
    EXPECT_EQ(speechText(ItemData(WordData{0x110002, "十", "とお", {"ten"}, false, "noun", 5, 10, ""})), "とお");
    KanjiData k;
    k.kanji = "生";
    k.onReadings = {"セイ", "ショウ"};
    k.kunReadings = {"い.きる", "-う", "なま"};
    EXPECT_EQ(speechText(ItemData(k)), "セイ、ショウ、いきる、う、なま");
}

TEST(Speech, AFewWordsBecomeSpeechLongerThanAFifthOfASecondAndNotSilent) {
    const SpeechEngine engine = SpeechEngine::installed();
    if (!engine.available()) GTEST_SKIP() << "the voice is not installed (scripts/install-deps.sh installs it)";
    TempFolder dir;
    for (const char* word : {"箸", "橋", "こんにちは", "日本語"}) {
        SCOPED_TRACE(word);
        const fs::path wav = dir.path() / "out.wav";
        synthesize(engine, word, 1.0, wav);
        auto w = readWav(wav);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->bits, 16);
        EXPECT_GT(w->seconds(), 0.2);
        EXPECT_GT(w->rms(), 100.0);  // of 32,767: speech, not silence
    }
    // Two requests for one text at once (a tap while the answer is said): one sound, no part left.
    std::thread other([&] { synthesize(engine, "箸", 1.0, dir.path() / "same.wav"); });
    synthesize(engine, "箸", 1.0, dir.path() / "same.wav");
    other.join();
    EXPECT_GT(readWav(dir.path() / "same.wav")->seconds(), 0.2);
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().extension(), ".part") << e.path();
    // Faster speech is shorter.
    synthesize(engine, "日本語", 0.8, dir.path() / "slow.wav");
    synthesize(engine, "日本語", 1.2, dir.path() / "fast.wav");
    EXPECT_GT(readWav(dir.path() / "slow.wav")->seconds(), readWav(dir.path() / "fast.wav")->seconds());
}

TEST(Speech, AMissingVoiceOrAFailingEngineSaysWhyAndLeavesNoFile) {
    TempFolder dir;
    SpeechEngine noVoice = SpeechEngine::installed();
    noVoice.voice = dir.path() / "none.htsvoice";
    EXPECT_FALSE(noVoice.available());
    try {
        synthesize(noVoice, "箸", 1.0, dir.path() / "a.wav");
        FAIL() << "no voice, yet it spoke";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("hts-voice-nitech-jp-atr503-m001"), std::string::npos) << e.what();
    }
    // A program that fails: the error, and neither the file nor a part of it.
    SpeechEngine failing = noVoice;
    failing.program = "/bin/false";
    failing.voice = dir.path() / "fake.htsvoice";
    std::ofstream(failing.voice) << "x";
    if (fs::is_directory(failing.dictionary)) {
        EXPECT_THROW(synthesize(failing, "箸", 1.0, dir.path() / "b.wav"), std::runtime_error);
        EXPECT_FALSE(fs::exists(dir.path() / "b.wav"));
        for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().extension(), ".part") << e.path();
    }
}

TEST(Speech, TheCacheKeepsFilesByTextAndSpeedAndDropsTheLeastRecentlyUsed) {
    TempFolder dir;
    SpeechCache cache(dir.path(), 2500);
    EXPECT_NE(cache.pathFor("箸", 1.0), cache.pathFor("橋", 1.0));
    EXPECT_NE(cache.pathFor("箸", 1.0), cache.pathFor("箸", 1.2));
    // Three kept files of 1,000 bytes, used in the order a, b, c.
    const auto now = fs::file_time_type::clock::now();
    int age = 3;
    for (const char* t : {"a", "b", "c"}) {
        std::ofstream(cache.pathFor(t, 1.0), std::ios::binary) << std::string(1000, 'x');
        fs::last_write_time(cache.pathFor(t, 1.0), now - std::chrono::minutes(age--));
    }
    // A kept file is served without the engine (none here), and counts as used now.
    SpeechEngine none;
    none.program = dir.path() / "no-engine";
    EXPECT_EQ(cache.fetch(none, "a", 1.0), cache.pathFor("a", 1.0));
    cache.evict();
    EXPECT_LE(cache.bytes(), 2500u);
    EXPECT_TRUE(fs::exists(cache.pathFor("a", 1.0)));
    EXPECT_FALSE(fs::exists(cache.pathFor("b", 1.0)));  // the least recently used
    EXPECT_TRUE(fs::exists(cache.pathFor("c", 1.0)));
    // Not kept and no engine: the reason, and nothing kept.
    EXPECT_THROW(cache.fetch(none, "d", 1.0), std::runtime_error);
    EXPECT_FALSE(fs::exists(cache.pathFor("d", 1.0)));
}

TEST(Speech, TheSettingsKeepTheSpeechChoices) {
    AppSettings s;
    EXPECT_FALSE(s.speakAfterAnswer);  // off until chosen
    s.speakAfterAnswer = true;
    s.speechSpeed = SpeechSpeed::slow;
    auto back = AppSettings::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->speakAfterAnswer);
    EXPECT_EQ(back->speechSpeed, SpeechSpeed::slow);
    QByteArray json = s.toJson();
    EXPECT_FALSE(AppSettings::fromJson(QByteArray(json).replace("\"slow\"", "\"loud\"")));
    EXPECT_FALSE(AppSettings::fromJson(QByteArray(json).replace("\"speakAfterAnswer\":true", "\"speakAfterAnswer\":1")));
}
