#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace sorimo {

// A value bound to or read from SQL. The alternatives keep the declaration
// order int, real, text, null; a BLOB cell reads as null.
class SqlValue {
public:
    enum class Kind { Int, Real, Text, Null };

    SqlValue() : v_(std::monostate{}) {}
    template <typename I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    SqlValue(I i) : v_(static_cast<std::int64_t>(i)) {}
    SqlValue(bool b) : v_(static_cast<std::int64_t>(b ? 1 : 0)) {}
    SqlValue(double d) : v_(d) {}
    SqlValue(std::string s) : v_(std::move(s)) {}
    SqlValue(const char* s) : v_(std::string(s)) {}
    static SqlValue null() { return SqlValue(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isInt() const { return kind() == Kind::Int; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isText() const { return kind() == Kind::Text; }
    bool isNull() const { return kind() == Kind::Null; }

    std::int64_t intValue() const { return std::get<std::int64_t>(v_); }
    double realValue() const { return std::get<double>(v_); }
    const std::string& textValue() const { return std::get<std::string>(v_); }

    // Lenient readers used by row readers: an int unchanged, a real truncated
    // toward zero (out-of-range or non-finite reals read as 0), text and null as 0.
    std::int64_t toInt() const;
    double toDouble() const;
    // An int, or a real truncated toward zero; nothing for text and null.
    bool readInt(std::int64_t& out) const;

    friend bool operator==(const SqlValue&, const SqlValue&) = default;

private:
    std::variant<std::int64_t, double, std::string, std::monostate> v_;
};

using SqlRow = std::vector<SqlValue>;

// Truncates a real toward zero; false when it is not finite or outside int64.
bool truncateToInt64(double d, std::int64_t& out);

}  // namespace sorimo
