#include "ui/main/maker_site.h"

namespace ui {

std::string HostOf(std::string_view address) {
    const std::size_t scheme_end = address.find("://");
    if (scheme_end != std::string_view::npos) address.remove_prefix(scheme_end + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    // Credentials before the host are not part of it.
    if (const std::size_t at = address.rfind('@'); at != std::string_view::npos) address.remove_prefix(at + 1);
    address = address.substr(0, address.find(':'));
    std::string host(address);
    for (char& c : host)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return host;
}

std::string SiteStatusText(std::string_view site_address) { return "官方网站：" + HostOf(site_address); }

std::string HelpMissingText(std::string_view site_address) {
    return "帮助文件不存在，重新安装将会修复此问题！\r\n如果安装后还不行，请到官方网站（" + HostOf(site_address) +
           "）下载完成版安装程序。";
}

}  // namespace ui
