#include "ui/main/maker_site.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(MakerSite, TextsNameTheHost) {
    EXPECT_EQ(SiteStatusText("http://WWW.Tessaro.example:8080/index.htm"), "官方网站：www.tessaro.example");
    EXPECT_EQ(HelpMissingText("http://www.tessaro.example/"),
              "帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（www.tessaro.example）"
              "下载完成版安装程序。");
}

}  // namespace
}  // namespace ui
