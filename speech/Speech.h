#pragma once

#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dictionary/ItemTypes.h"

namespace sorimo {

// The speech engine and its data, where Debian installs them. The voice path
// can be moved (SORIMO_VOICE) to run without a voice.
struct SpeechEngine {
    std::filesystem::path program = "/usr/bin/open_jtalk";
    std::filesystem::path dictionary = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
    std::filesystem::path voice = "/usr/share/hts-voice/nitech-jp-atr503-m001/nitech_jp_atr503_m001.htsvoice";
    static SpeechEngine installed();
    bool available() const;
    // What to install, in one line, when it is not.
    static QString missingText();
};

// Speaking speed: 1.0 is the voice's own.
enum class SpeechSpeed : int { slow = 0, normal, fast };
double speedRate(SpeechSpeed s);
std::string_view text(SpeechSpeed s);
std::optional<SpeechSpeed> speechSpeedFromText(std::string_view text);

// The text an item is spoken from: a kana itself; a kanji's readings (the
// marks of okurigana and affixes left out); a word from its written form when
// the engine's own reading of it is the word's (its pitch accent is known
// then), else from its kana.
std::string speechText(const ItemData& item);

// Writes the speech of `text` to `wav` (replacing it whole), giving the text
// to the engine on its input, never on a command line. Throws
// std::runtime_error with the reason.
void synthesize(const SpeechEngine& engine, const std::string& text, double rate, const std::filesystem::path& wav);

// Synthesised speech kept as files, keyed by text and settings, oldest out
// beyond a size. Safe from several threads of one process.
class SpeechCache {
public:
    SpeechCache(std::filesystem::path folder, std::uint64_t capBytes) : folder_(std::move(folder)), cap_(capBytes) {}
    // The file of `text` at `rate`, synthesised first when it is not kept yet.
    std::filesystem::path fetch(const SpeechEngine& engine, const std::string& text, double rate);
    // Where that file lies (whether or not it exists).
    std::filesystem::path pathFor(const std::string& text, double rate) const;
    // Removes the least recently used files until the folder holds at most the cap.
    void evict() const;
    std::uint64_t bytes() const;

private:
    std::filesystem::path folder_;
    std::uint64_t cap_;
};

// The cache folder under the user's cache location, 50 MB.
SpeechCache& userSpeechCache();

}  // namespace sorimo
