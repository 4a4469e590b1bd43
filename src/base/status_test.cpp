/*
 * Checks that BASE_ASSIGN_OR_RETURN hands on a value or leaves early with the failure's Status,
 * using helpers stacked on Parse, which fails only on an empty text. The death tests cover the two
 * checks inside Result.
 */
#include "base/status.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace base {
namespace {

Result<int> Parse(const std::string& text) {
    if (text.empty()) return Status::InvalidArgument("empty text");
    return static_cast<int>(text.size());
}

Result<int> Doubled(const std::string& text) {
    BASE_ASSIGN_OR_RETURN(int parsed, Parse(text));
    return parsed * 2;
}

Result<std::unique_ptr<int>> Boxed(const std::string& text) {
    BASE_ASSIGN_OR_RETURN(auto parsed, Parse(text));
    return std::make_unique<int>(parsed);
}

Status Twice(const std::string& text, int& out) {
    // out is assigned only after the success check, so a failure here leaves it unchanged. For
    // "abcd" it becomes 8, and the boxed 4 makes 12.
    BASE_ASSIGN_OR_RETURN(out, Doubled(text));
    // The macro names its temporary after __LINE__, so two uses need separate lines.
    BASE_ASSIGN_OR_RETURN(auto boxed, Boxed(text));  // a second use in one scope
    out += *boxed;
    return Status::Ok();
}

TEST(AssignOrReturn, AssignsTheValueOrPassesTheReasonUp) {
    EXPECT_EQ(Doubled("abc").value(), 6);
    EXPECT_EQ(*Boxed("ab").value(), 2);  // move-only values move through
    int out = 0;
    ASSERT_TRUE(Twice("abcd", out).ok());
    EXPECT_EQ(out, 12);

    const Status failed = Twice("", out);
    EXPECT_EQ(failed.code(), StatusCode::InvalidArgument);
    EXPECT_EQ(failed.message(), "empty text");
}

TEST(ResultDeathTest, AFailureWithoutReasonOrAValueFromAFailureIsABug) {
    EXPECT_DEATH({ Result<int> r(Status::Ok()); (void)r; }, "CHECK failed");
    EXPECT_DEATH({ (void)Parse("").value(); }, "CHECK failed");
}

}  // namespace
}  // namespace base
