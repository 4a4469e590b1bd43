#include "ui/main/maker_site.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "ui/main/main_controls.h"

namespace ui {
namespace {

TEST(MakerSite, TextsNameTheHost) {
    EXPECT_EQ(SiteStatusText("http://WWW.Tessaro.example:8080/index.htm"), "官方网站：www.tessaro.example");
    EXPECT_EQ(HelpMissingText("http://www.tessaro.example/"),
              "帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（www.tessaro.example）"
              "下载完成版安装程序。");
}

// The window is drawn for SimSun 9 pt, in which every byte of a code page 936 text takes
// 6 pixels at 96 DPI. The default site's text shows whole in status-bar part 1, within
// the part's sunken edge on either side and the indent before the text.
TEST(MakerSite, TheDefaultSiteFitsTheFirstStatusBarPart) {
    constexpr std::size_t kPixelsPerByte = 6;
    constexpr std::size_t kEdgesAndIndent = 1 + 3 + 1;
    const std::string text = SiteStatusText(build_settings::kMakerSiteAddress);
    EXPECT_LE(text.size() * kPixelsPerByte + kEdgesAndIndent,
              static_cast<std::size_t>(main_controls::kStatusPartWidths[0]))
        << build_settings::kMakerSiteAddress;
}

}  // namespace
}  // namespace ui
