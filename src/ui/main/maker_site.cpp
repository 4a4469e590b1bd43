/*
 * Builds two user texts around the bare host from hostOf(), leaving out the address's scheme, port
 * and path.
 */
#include "ui/main/maker_site.h"

#include "net/http_request.h"

namespace ui {

std::string SiteStatusText(std::string_view site_address) {
    return "官方网站：" + net::HttpRequest::hostOf(site_address);
}

std::string HelpMissingText(std::string_view site_address) {
    return "帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（" +
           net::HttpRequest::hostOf(site_address) + "）下载完成版安装程序。";
}

}  // namespace ui
