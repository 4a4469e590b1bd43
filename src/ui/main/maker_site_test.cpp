#include "ui/main/maker_site.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(MakerSite, HostOfAnAddress) {
    const struct {
        std::string_view address, host;
    } cases[] = {
        {"http://www.tessaro.example/", "www.tessaro.example"},
        {"HTTP://WWW.Tessaro.Example:8080/REDARID/flash.htm", "www.tessaro.example"},
        {"https://tessaro.example?x=1", "tessaro.example"},
        {"www.tessaro.example/index.htm", "www.tessaro.example"},
        {"http://user:secret@tessaro.example/", "tessaro.example"},
        {"http://", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HostOf(c.address), c.host) << c.address;
}

TEST(MakerSite, TextsNameTheHost) {
    EXPECT_EQ(SiteStatusText("http://www.tessaro.example/"), "官方网站：www.tessaro.example");
    EXPECT_EQ(HelpMissingText("http://www.tessaro.example/"),
              "帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（www.tessaro.example）"
              "下载完成版安装程序。");
}

}  // namespace
}  // namespace ui
