// MD5 (RFC 1321) through the platform's CryptoAPI, written as the stored login password
// digest is: 32 lowercase hexadecimal digits, two per digest byte in digest order.
#pragma once

#include <string>
#include <string_view>

namespace security {

// Empty when the platform cannot make the digest.
std::string Md5Hex(std::string_view bytes);

}  // namespace security
