// The maker's web site as the main window names it: its host in status-bar part 1 and in
// the message shown when the help document is missing. The address is a build setting;
// the texts are code page 936 bytes.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// "官方网站：" and the host.
std::string SiteStatusText(std::string_view site_address);

// The message for a missing help document, naming the host where the full installer is.
std::string HelpMissingText(std::string_view site_address);

}  // namespace ui
