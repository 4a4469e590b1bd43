/*
 * Walks the text once and collects the views between separator matches. The scan steps by
 * gbk::CharLength, so a match is tried only where a character starts.
 */
#include "base/split_text.h"

#include "base/gbk.h"

namespace base {

std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> items;
    if (text.empty()) return items;
    if (separator.empty()) {
        items.push_back(text);
        return items;
    }
    std::size_t item_start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, separator.size(), separator) == 0) {
            items.push_back(text.substr(item_start, pos - item_start));
            pos += separator.size();
            item_start = pos;
        } else {
            pos += gbk::CharLength(text, pos);
        }
    }
    // For "13-" item_start is 3, the text's size, so nothing is added.
    if (item_start < text.size()) items.push_back(text.substr(item_start));
    return items;
}

}  // namespace base
