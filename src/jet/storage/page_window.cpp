/*
 * Serves page views from one buffer holding a consecutive run, and refills it through the pager
 * when a page falls outside. The one-argument page() only picks how far to read ahead, then calls
 * the other.
 */
#include "jet/storage/page_window.h"

#include <algorithm>

namespace jet {

PageWindow::PageWindow(Pager& pager, std::uint32_t run_pages)
    : pager_(pager), run_pages_(std::max<std::uint32_t>(run_pages, 1)) {}

base::Result<ByteView> PageWindow::page(std::uint32_t number, std::uint32_t ahead) {
    if (number < first_ || number - first_ >= count_) {
        if (number >= pager_.pageCount()) {
            return base::Status::Corrupt("page " + std::to_string(number) + " is beyond the end of the file");
        }
        // With 40 pages and a window of 8, page 38 with ahead 20 reads 2 pages; ahead 0 still
        // reads 1.
        const std::uint32_t count = std::clamp<std::uint32_t>(std::min(ahead, pager_.pageCount() - number), 1, run_pages_);
        count_ = 0;  // nothing held if the read fails
        if (count > capacity_) {
            // At least doubles, up to the window's size, so growing runs reallocate rarely.
            capacity_ = std::min(std::max(count, 2 * capacity_), run_pages_);
            bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t{capacity_} * layout::kPageSize);
        }
        BASE_RETURN_IF_ERROR(pager_.readRunInto(number, std::span(bytes_.get(), std::size_t{count} * layout::kPageSize)));
        first_ = number;
        count_ = count;
    }
    return ByteView(bytes_.get() + std::size_t{number - first_} * layout::kPageSize, layout::kPageSize);
}

base::Result<ByteView> PageWindow::page(std::uint32_t number) {
    const std::uint32_t end = first_ + count_;
    // Holding pages 5-8, a request for 9 to 12 follows and asks for 8 pages; 13 counts as a jump.
    const bool follows = number >= end && number - end < std::max<std::uint32_t>(count_, 1);
    return page(number, follows ? 2 * count_ : 1);
}

}  // namespace jet
