// UpdatePrompt: what the user sees and hears of the start-up update check. A manifest
// that could not be fetched or kept is reported and start-up goes on; an offered version
// plays the update sound while the question shows, and Yes opens its download address,
// after which the program ends. The effects go through UpdateUser, which the program
// implements with message boxes, the sound player and the shell (and tests fake).
#pragma once

#include <string>
#include <string_view>

#include "net/update_checker.h"

namespace app {

class UpdateUser {
public:
    virtual ~UpdateUser() = default;
    virtual void reportFailure(std::string_view text, std::string_view title) = 0;
    virtual void playUpdateSound() = 0;
    // True: Yes.
    virtual bool askYesNo(std::string_view text, std::string_view title) = 0;
    virtual void openAddress(const std::string& address) = 0;
};

struct UpdateTexts {
    static constexpr std::string_view kFailure = "连接服务器超时！";
    static constexpr std::string_view kFailureTitle = "自动更新检测失败";
    static constexpr std::string_view kQuestionTitle = "更新提示";
    static constexpr std::string_view kQuestionBefore = "发现新版本[";
    static constexpr std::string_view kQuestionAfter = "]，是否立即更新？\r\n\r\n新版内容如下：\r\n";
};

// True: start-up goes on. False: the user accepted the offer and its download address
// has been opened; the caller ends the program.
[[nodiscard]] bool PresentUpdate(const net::UpdateOutcome& outcome, UpdateUser& user);

}  // namespace app
