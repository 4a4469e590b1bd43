// The splitting rule shared by card rows, cells and letter lists: cut at every
// separator scanning from the start; an empty text gives no items; adjacent
// separators give an empty item; a separator at the very end adds no empty last item;
// a double-byte character is never cut in its middle.
#pragma once

#include <string_view>
#include <vector>

namespace base {

// The items are views into `text`, which must outlive them.
std::vector<std::string_view> SplitText(std::string_view text, std::string_view separator);

}  // namespace base
