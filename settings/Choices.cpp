/*
 * Converts the choice enums that the model's properties use into the enums stored in the settings,
 * giving nullopt for a number outside the range.
 */
#include "settings/Choices.h"

namespace sorimo::Choices {

namespace {
// Converts by number, so both enums must list their values in the same order from 0, with `last`
// the highest. For Appearance, 2 gives dark while 3 and -1 give nullopt. A value added after
// `last` is refused until the call names it.
template <typename Core>
std::optional<Core> inRange(int v, Core last) {
    if (v < 0 || v > int(last)) return std::nullopt;
    return Core(v);
}
}  // namespace

std::optional<FontType> core(Font v) { return inRange(int(v), FontType::gothic); }
std::optional<sorimo::Classification> core(Classification v) {
    return inRange(int(v), sorimo::Classification::rtk6);
}
std::optional<StrokeStrictness> core(StrokeChecking v) { return inRange(int(v), StrokeStrictness::strict); }
std::optional<DictLocale> core(MeaningsLanguage v) { return inRange(int(v), DictLocale::de); }
std::optional<sorimo::QuestionChoice> core(QuestionChoice v) {
    return inRange(int(v), sorimo::QuestionChoice::spaced);
}

std::optional<sorimo::Appearance> core(Appearance v) { return inRange(int(v), sorimo::Appearance::dark); }
std::optional<sorimo::TextSize> core(TextSize v) { return inRange(int(v), sorimo::TextSize::larger); }
std::optional<sorimo::SpeechSpeed> core(SpeechSpeed v) { return inRange(int(v), sorimo::SpeechSpeed::fast); }
std::optional<sorimo::InterfaceLanguage> core(InterfaceLanguage v) {
    return inRange(int(v), sorimo::InterfaceLanguage::de);
}

}  // namespace sorimo::Choices
