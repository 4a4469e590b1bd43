// The update manifest's download: a plain HTTP/1.0 GET, sent directly with the program's
// user agent and "Accept: */*", past every cache. The body comes back whatever the
// status code; a transfer that fails gives an empty text.
#pragma once

#include <string>
#include <string_view>

namespace net {

[[nodiscard]] std::string DownloadManifest(std::string_view url);

}  // namespace net
