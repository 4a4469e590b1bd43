// What adding a card or a type says when it is done or fails: the same words from the
// editor's boxes and from the command-line tool.
#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kCardAdded = "密保卡添加成功。";
inline constexpr std::string_view kCardNotAdded = "密保卡添加失败。";
inline constexpr std::string_view kEmptyType = "不能创建空类型！";
inline constexpr std::string_view kTypeCreated = "新建类型完毕！";
inline constexpr std::string_view kTypeNotCreated = "新建类型失败！";

}  // namespace app
