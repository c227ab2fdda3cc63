#pragma once

#include <stdexcept>
#include <string>

namespace sorimo {

// The one error type of the storage layer. The description is what screens show.
class SqlError : public std::exception {
public:
    enum class Kind { OpenFailed, PrepareFailed, StepFailed };

    SqlError(Kind kind, std::string message);
    static SqlError openFailed(std::string m) { return {Kind::OpenFailed, std::move(m)}; }
    static SqlError prepareFailed(std::string m) { return {Kind::PrepareFailed, std::move(m)}; }
    static SqlError stepFailed(std::string m) { return {Kind::StepFailed, std::move(m)}; }

    Kind kind() const { return kind_; }
    const std::string& message() const { return message_; }
    const std::string& errorDescription() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    Kind kind_;
    std::string message_;
    std::string description_;
};

}  // namespace sorimo
