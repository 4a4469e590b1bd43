#include "net/update_checker.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace net {
namespace {

// Plays every platform part and writes down what was asked of it, in order.
class RecordingPlatform final : public UpdateSource, public ManifestFile, public UpdateUser {
public:
    std::string manifest_data = "[update]";
    bool writable = true;
    std::map<std::string, std::string> values;  // key of section "update" -> value
    std::string notes;
    bool answer_yes = false;
    std::vector<std::string> log;

    std::string downloadManifest(const std::string& url) override {
        log.push_back("download " + url);
        return manifest_data;
    }
    std::string fetchReleaseNotes(const std::string& url) override {
        log.push_back("notes " + url);
        return notes;
    }
    bool write(const std::string& bytes) override {
        log.push_back("write " + bytes);
        return writable;
    }
    std::string readValue(std::string_view section, std::string_view key) override {
        log.push_back("read " + std::string(section) + "/" + std::string(key));
        const auto found = values.find(std::string(key));
        return found == values.end() ? std::string() : found->second;
    }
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

class UpdateCheckerTest : public ::testing::Test {
protected:
    bool run() { return UpdateChecker("update.host.example:8080", "2.3", platform, platform, platform).run(); }

    void offer(const std::string& version) {
        platform.values = {{"ver", version}, {"url", "http://dl.example/new.exe"}, {"text", "http://dl.example/n.txt"}};
    }

    RecordingPlatform platform;
};

const std::vector<std::string> kReadsAndNotes = {
    "read update/ver", "read update/url", "read update/text", "notes http://dl.example/n.txt"};

std::vector<std::string> Joined(std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(UpdateCheckerTest, WithoutAServerNothingIsAskedOrShown) {
    EXPECT_TRUE(UpdateChecker("", "2.3", platform, platform, platform).run());
    EXPECT_TRUE(platform.log.empty());
}

TEST_F(UpdateCheckerTest, NoDataOrAnUnwritableFileIsReportedAndStartUpGoesOn) {
    const std::string failure = "failure 连接服务器超时！ | 自动更新检测失败";
    platform.manifest_data = "";
    EXPECT_TRUE(run());
    EXPECT_EQ(platform.log, (std::vector<std::string>{
                                "download http://update.host.example:8080/update/accounts/mbupdate.txt", failure}));

    platform.log.clear();
    platform.manifest_data = "[update]\r\nver=9\r\n";
    platform.writable = false;
    EXPECT_TRUE(run());
    EXPECT_EQ(platform.log.size(), 3u);
    EXPECT_EQ(platform.log.back(), failure);
}

TEST_F(UpdateCheckerTest, NoOfferUnlessTheManifestsVersionIsHigherAsASingleNumber) {
    for (const char* version : {"2.3", "2.30", "2.10", "", "abc", "-5"}) {
        platform.log.clear();
        offer(version);
        EXPECT_TRUE(run()) << version;
        // The notes are fetched before the comparison, whatever it decides.
        EXPECT_EQ(platform.log, Joined({"download http://update.host.example:8080/update/accounts/mbupdate.txt",
                                        "write [update]"},
                                       kReadsAndNotes))
            << version;
    }
}

TEST_F(UpdateCheckerTest, ANewerVersionPlaysTheSoundAndAsksWithTheVersionAsWritten) {
    for (const char* version : {"2.4", "2.40 beta", "10"}) {
        platform.log.clear();
        offer(version);
        platform.notes = "1. faster\r\n2. \xD6\xD0";
        EXPECT_TRUE(run()) << version;  // No: start-up goes on
        const std::vector<std::string> tail(platform.log.end() - 2, platform.log.end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            "sound", std::string("ask 发现新版本[") + version +
                                         "]，是否立即更新？\r\n\r\n新版内容如下：\r\n1. faster\r\n2. \xD6\xD0 | 更新提示"}))
            << version;
    }
}

TEST_F(UpdateCheckerTest, YesOpensTheDownloadAddressAndEndsTheCheck) {
    offer("2.4");
    platform.answer_yes = true;
    EXPECT_FALSE(run());
    EXPECT_EQ(platform.log.back(), "open http://dl.example/new.exe");
    // Notes that could not be fetched leave the question ending after its heading.
    EXPECT_EQ(platform.log[platform.log.size() - 2],
              "ask 发现新版本[2.4]，是否立即更新？\r\n\r\n新版内容如下：\r\n | 更新提示");
}

TEST_F(UpdateCheckerTest, OnlyAWebDownloadAddressIsOffered) {
    const struct {
        const char* address;
        bool offered;
    } cases[] = {{"HTTPS://dl.example/new.exe", true}, {"Http://dl.example/", true},
                 {"file:///C:/windows/system32/calc.exe", false}, {"C:\\windows\\system32\\calc.exe", false},
                 {"calc.exe", false}, {"", false}, {"http:/dl.example", false}, {" http://dl.example", false}};
    for (const auto& c : cases) {
        platform.log.clear();
        offer("2.4");
        platform.values["url"] = c.address;
        platform.answer_yes = true;
        EXPECT_EQ(run(), !c.offered) << c.address;
        EXPECT_EQ(platform.log.back(), c.offered ? std::string("open ") + c.address : kReadsAndNotes.back())
            << c.address;
    }
}

}  // namespace
}  // namespace net
