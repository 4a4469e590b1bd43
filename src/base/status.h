// Status and Result<T>: how the portable libraries report failure without exceptions.
// A Status is a code plus a context message naming what failed and where; the
// component interfaces named in the design translate it into their simple results
// (bool, empty text, empty list) at their edge.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/check.h"

namespace base {

enum class StatusCode {
    Ok,
    NotFound,
    Corrupt,
    Unsupported,
    IoError,
    InvalidArgument,
    Busy,
    PermissionDenied,
};

class [[nodiscard]] Status {
public:
    Status() = default;

    static Status Ok() { return {}; }
    static Status NotFound(std::string message) { return {StatusCode::NotFound, std::move(message)}; }
    static Status Corrupt(std::string message) { return {StatusCode::Corrupt, std::move(message)}; }
    static Status Unsupported(std::string message) { return {StatusCode::Unsupported, std::move(message)}; }
    static Status IoError(std::string message) { return {StatusCode::IoError, std::move(message)}; }
    static Status InvalidArgument(std::string message) { return {StatusCode::InvalidArgument, std::move(message)}; }
    static Status Busy(std::string message) { return {StatusCode::Busy, std::move(message)}; }
    static Status PermissionDenied(std::string message) { return {StatusCode::PermissionDenied, std::move(message)}; }

    // The same failure with `context` (what was being done) before its message.
    Status within(std::string_view context) const {
        return ok() ? *this : Status(code_, std::string(context) + ": " + message_);
    }

    bool ok() const noexcept { return code_ == StatusCode::Ok; }
    StatusCode code() const noexcept { return code_; }
    const std::string& message() const noexcept { return message_; }

private:
    Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

    StatusCode code_ = StatusCode::Ok;
    std::string message_;
};

// A value or the Status that explains its absence. A Result without a value always has a
// reason: building one from an OK status, or asking a failed one for its value, is a bug
// of the caller and stops the program rather than hand out an empty value.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
    Result(Status status) : status_(std::move(status)) {  // NOLINT: implicit by design
        BASE_CHECK(!status_.ok());
    }

    bool ok() const noexcept { return value_.has_value(); }
    const Status& status() const noexcept { return status_; }
    T& value() & { return checkedValue(); }
    const T& value() const& { return checkedValue(); }
    // By value, so that `for (auto& x : Load().value())` does not outlive the Result.
    T value() && { return std::move(checkedValue()); }
    T* operator->() { return &checkedValue(); }
    const T* operator->() const { return &checkedValue(); }

private:
    T& checkedValue() {
        BASE_CHECK(value_.has_value());
        return *value_;
    }
    const T& checkedValue() const {
        BASE_CHECK(value_.has_value());
        return *value_;
    }

    std::optional<T> value_;
    Status status_;
};

}  // namespace base

// Returns early with the Status of an expression that failed.
#define BASE_RETURN_IF_ERROR(expr)          \
    do {                                    \
        ::base::Status status_ = (expr);    \
        if (!status_.ok()) return status_;  \
    } while (false)

// Declares or assigns `lhs` from the value of a Result, or returns early with its Status:
//   BASE_ASSIGN_OR_RETURN(auto page, pager.read(number));
#define BASE_ASSIGN_OR_RETURN(lhs, expr) \
    BASE_ASSIGN_OR_RETURN_IMPL(BASE_STATUS_CONCAT(result_, __LINE__), lhs, expr)
#define BASE_ASSIGN_OR_RETURN_IMPL(result, lhs, expr) \
    auto result = (expr);                            \
    if (!result.ok()) return result.status();        \
    lhs = std::move(result).value()
#define BASE_STATUS_CONCAT(a, b) BASE_STATUS_CONCAT_IMPL(a, b)
#define BASE_STATUS_CONCAT_IMPL(a, b) a##b
