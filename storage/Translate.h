#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace sorimo {

// Texts the core shows a user (refusals, advice, group names) in the
// interface language. The core has no translations of its own: the app
// installs a function that looks them up; without one (the dictionary builder,
// the core's tests) every text is its English source.
//
// Mark a text where it is written, so that the translation tools find it:
//     translate("Backups", "The backup failed its check: %1")
// (The core's texts have no plurals: a count goes in as "%1" of a sentence
// that reads for any number.)
using Translator = std::string (*)(const char* context, const char* source, const char* disambiguation);
void installTranslator(Translator translator);
std::string translate(const char* context, const char* source, const char* disambiguation = nullptr);

// Marks a text kept in a constant for the translation tools; translate it
// where it is shown: translate("Context", constant). (Qt's own spelling, so
// that a file including both sees one definition.)
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The pattern with "%1" to "%9" replaced by the arguments in one pass: an
// argument holding "%2" stays as it is. A translation may put them in any order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace sorimo
