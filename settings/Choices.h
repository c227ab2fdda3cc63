#pragma once

#include <QObject>

#include "dictionary/ItemTypes.h"
#include "engine/Classifier.h"
#include "engine/SpacedReview.h"
#include "settings/AppSettings.h"
#include "strokecheck/StrokeGeometry.h"

// The settings' choices as the screens see them. The core enums live in
// libraries without Qt; these mirror them value for value (checked below), so
// a screen binds to a named value and a typo fails the linter, not a user.
namespace sorimo::Choices {
Q_NAMESPACE

enum class Font : int { Mincho = 0, Gothic };
Q_ENUM_NS(Font)
enum class Classification : int { Jlpt = 0, Rtk, Rtk6 };
Q_ENUM_NS(Classification)
enum class StrokeChecking : int { Lenient = 0, Standard, Strict };
Q_ENUM_NS(StrokeChecking)
enum class MeaningsLanguage : int { English = 0, French, Spanish, German };
Q_ENUM_NS(MeaningsLanguage)
enum class QuestionChoice : int { Adaptive = 0, Spaced };
Q_ENUM_NS(QuestionChoice)

enum class Appearance : int { System = 0, Light, Dark };
Q_ENUM_NS(Appearance)
enum class TextSize : int { Small = 0, Normal, Large, Larger };
Q_ENUM_NS(TextSize)
enum class SpeechSpeed : int { SlowSpeech = 0, NormalSpeech, FastSpeech };  // names unique among the choices for QML
Q_ENUM_NS(SpeechSpeed)

// Names unique among the choices for QML (Choices.System is the appearance's).
enum class InterfaceLanguage : int { SystemLanguage = 0, EnglishInterface, FrenchInterface, SpanishInterface, GermanInterface };
Q_ENUM_NS(InterfaceLanguage)

static_assert(int(InterfaceLanguage::GermanInterface) == int(sorimo::InterfaceLanguage::de) &&
              int(InterfaceLanguage::FrenchInterface) == int(sorimo::InterfaceLanguage::fr));
static_assert(int(Appearance::Dark) == int(sorimo::Appearance::dark));
static_assert(int(TextSize::Larger) == int(sorimo::TextSize::larger));
static_assert(int(SpeechSpeed::FastSpeech) == int(sorimo::SpeechSpeed::fast));
static_assert(int(Font::Gothic) == int(FontType::gothic));
static_assert(int(Classification::Rtk6) == int(sorimo::Classification::rtk6));
static_assert(int(StrokeChecking::Strict) == int(StrokeStrictness::strict));
static_assert(int(MeaningsLanguage::French) == int(DictLocale::fr) &&
              int(MeaningsLanguage::Spanish) == int(DictLocale::es) &&
              int(MeaningsLanguage::German) == int(DictLocale::de));
static_assert(int(QuestionChoice::Spaced) == int(sorimo::QuestionChoice::spaced));

constexpr Font choice(FontType v) { return Font(int(v)); }
constexpr Classification choice(sorimo::Classification v) { return Classification(int(v)); }
constexpr StrokeChecking choice(StrokeStrictness v) { return StrokeChecking(int(v)); }
constexpr MeaningsLanguage choice(DictLocale v) { return MeaningsLanguage(int(v)); }
constexpr QuestionChoice choice(sorimo::QuestionChoice v) { return QuestionChoice(int(v)); }
constexpr Appearance choice(sorimo::Appearance v) { return Appearance(int(v)); }
constexpr TextSize choice(sorimo::TextSize v) { return TextSize(int(v)); }
constexpr SpeechSpeed choice(sorimo::SpeechSpeed v) { return SpeechSpeed(int(v)); }
constexpr InterfaceLanguage choice(sorimo::InterfaceLanguage v) { return InterfaceLanguage(int(v)); }

// Back to the core value; nullopt for a number no choice has (QML can pass any int).
std::optional<FontType> core(Font v);
std::optional<sorimo::Classification> core(Classification v);
std::optional<StrokeStrictness> core(StrokeChecking v);
std::optional<DictLocale> core(MeaningsLanguage v);
std::optional<sorimo::QuestionChoice> core(QuestionChoice v);
std::optional<sorimo::Appearance> core(Appearance v);
std::optional<sorimo::TextSize> core(TextSize v);
std::optional<sorimo::SpeechSpeed> core(SpeechSpeed v);
std::optional<sorimo::InterfaceLanguage> core(InterfaceLanguage v);

}  // namespace sorimo::Choices
