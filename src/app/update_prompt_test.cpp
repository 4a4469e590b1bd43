/*
 * Runs PresentUpdate against a fake user that logs its calls as text lines, so one comparison
 * checks the wording, the order of the calls and that nothing else was called. The return value is
 * checked beside the log.
 */
#include "app/update_prompt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Kind = net::UpdateOutcome::Kind;

// Writes down what the user was shown and asked, in order.
class RecordingUser final : public UpdateUser {
public:
    // The answer given to a question; No unless a test sets it.
    bool answer_yes = false;
    std::vector<std::string> log;

    void reportFailure(std::string_view text, std::string_view title) override {
        log.push_back("failure " + std::string(text) + " | " + std::string(title));
    }
    void playUpdateSound() override { log.push_back("sound"); }
    bool askYesNo(std::string_view text, std::string_view title) override {
        log.push_back("ask " + std::string(text) + " | " + std::string(title));
        return answer_yes;
    }
    void openAddress(const std::string& address) override { log.push_back("open " + address); }
};

// The same user serves both calls, so the log must still be empty after the first for the second
// comparison to hold.
TEST(UpdatePrompt, NothingNewShowsNothingAndAnUnreachableServerIsReported) {
    RecordingUser user;
    EXPECT_TRUE(PresentUpdate({Kind::NothingNew, {}, {}, {}}, user));
    EXPECT_TRUE(user.log.empty());
    EXPECT_TRUE(PresentUpdate({Kind::Unreachable, {}, {}, {}}, user));
    EXPECT_EQ(user.log, std::vector<std::string>{"failure 连接服务器超时！ | 自动更新检测失败"});
}

TEST(UpdatePrompt, AnOfferPlaysTheSoundAndAsksWithTheVersionAsWritten) {
    RecordingUser user;
    // The version has a trailing zero and a word, which would be lost if it were parsed as a
    // number, and the notes end in two bytes above ASCII that must come through unchanged.
    const net::UpdateOutcome offer{Kind::Offer, "2.40 beta", "http://dl.example/new.exe", "1. faster\r\n2. \xD6\xD0"};
    EXPECT_TRUE(PresentUpdate(offer, user));  // No: start-up goes on
    EXPECT_EQ(user.log, (std::vector<std::string>{
                            "sound", "ask 发现新版本[2.40 beta]，是否立即更新？\r\n\r\n新版内容如下：\r\n1. faster\r\n2. "
                                     "\xD6\xD0 | 更新提示"}));
}

// The open entry must come last, after the question has been answered.
TEST(UpdatePrompt, YesOpensTheDownloadAddressAndEndsStartUp) {
    RecordingUser user;
    user.answer_yes = true;
    EXPECT_FALSE(PresentUpdate({Kind::Offer, "2.4", "http://dl.example/new.exe", ""}, user));
    // Notes that could not be fetched leave the question ending after its heading.
    EXPECT_EQ(user.log, (std::vector<std::string>{
                            "sound", "ask 发现新版本[2.4]，是否立即更新？\r\n\r\n新版内容如下：\r\n | 更新提示",
                            "open http://dl.example/new.exe"}));
}

}  // namespace
}  // namespace app
