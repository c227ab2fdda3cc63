#pragma once

#include <QString>

namespace sorimo {

// A percentage in the interface language: its digits, and the sign where
// and as the language writes it ("90 %").
QString percentText(double percent, int decimals = 0);

}  // namespace sorimo
