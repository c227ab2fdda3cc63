#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Classifier.h"
#include "engine/SpacedReview.h"
#include "dictionary/ItemTypes.h"
#include "speech/Speech.h"
#include "strokecheck/StrokeGeometry.h"

namespace sorimo {

enum class FontType : int { mincho = 0, gothic };
std::string_view text(FontType f);
std::optional<FontType> fontTypeFromText(std::string_view text);

// The window's colours: the desktop's scheme, or one chosen.
enum class Appearance : int { system = 0, light, dark };
std::string_view text(Appearance a);
std::optional<Appearance> appearanceFromText(std::string_view text);

// Every text of the screens scales with it.
enum class TextSize : int { small = 0, normal, large, larger };
std::string_view text(TextSize t);
std::optional<TextSize> textSizeFromText(std::string_view text);
double textScale(TextSize t);

// The language of the interface; System follows the desktop's (English when
// the desktop's is none of these).
enum class InterfaceLanguage : int { system = 0, en, fr, es, de };
std::string_view text(InterfaceLanguage l);
std::optional<InterfaceLanguage> interfaceLanguageFromText(std::string_view text);

// The user's preferences: one JSON document in the per-user preference store.
struct AppSettings {
    DictLocale locale = DictLocale::en;
    bool hideAnswers = true;
    bool singleButtonMode = false;
    bool kanaWords = true;
    FontType fontType = FontType::mincho;
    Classification classification = Classification::jlpt;
    // Optional in the stored record: a record written before it existed loads
    // with standard (and is not rewritten until a setting changes).
    StrokeStrictness strokeChecking = StrokeStrictness::standard;
    // How quizzes choose their questions, and spaced review's target recall
    // and new items a day. Optional in the stored record: a record written
    // before them keeps the adaptive weighting.
    QuestionChoice questionChoice = QuestionChoice::adaptive;
    SpacedReviewSettings spacedReview;
    // Optional in the stored record, like the keys above.
    Appearance appearance = Appearance::system;
    TextSize textSize = TextSize::normal;
    // Speech: readings said after each answer (off unless chosen), and how fast.
    bool speakAfterAnswer = false;
    SpeechSpeed speechSpeed = SpeechSpeed::normal;
    // Optional in the stored record, like the keys above.
    InterfaceLanguage interfaceLanguage = InterfaceLanguage::system;
    // The test types of the quiz last started, for the start page's
    // "Continue"; empty before the first.
    std::vector<TestType> lastQuiz;

    // The stored record, or the first start's defaults when it is missing or
    // not exactly valid (the stored bytes are then left as they are).
    static AppSettings load();
    // The defaults, with the meanings in the interface's language: a French
    // desktop starts with French meanings. `systemLanguage` is the desktop's
    // ("" asks it).
    static AppSettings firstStart(const QString& systemLanguage = {});
    // Writes the record (an atomic replace: a failure keeps the record as it
    // was). Returns why it could not be written, or "" when it was.
    QString save() const;

    QByteArray toJson() const;
    static std::optional<AppSettings> fromJson(const QByteArray& bytes);

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

inline constexpr const char* kSettingsKey = "sorimo.settings";

}  // namespace sorimo
