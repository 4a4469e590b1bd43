// PageWindow: pages for one pass through a file in page order, read a run at a time.
// Asked for a page outside the run it holds, it reads the next run from that page on
// in one read of the file (through Pager::readRunInto, so it sees what the pager
// sees), instead of one read per page. A view stays valid until the next call; the
// pages must not change while the window is in use. Failures are the pager's.
#pragma once

#include <cstdint>
#include <memory>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/pager.h"

namespace jet {

class PageWindow {
public:
    // Runs of at most `run_pages` pages.
    PageWindow(Pager& pager, std::uint32_t run_pages);

    // Page `number`; a new run reads at most `ahead` pages from it (at least the
    // page itself, never more than the window holds or the file has).
    [[nodiscard]] base::Result<ByteView> page(std::uint32_t number, std::uint32_t ahead);
    // The same with runs that grow while the pages asked for follow one another (each
    // new run twice the last) and fall back to one page when they jump, so that pages
    // scattered over the file cost no more than reading each alone.
    [[nodiscard]] base::Result<ByteView> page(std::uint32_t number);

private:
    Pager& pager_;
    std::uint32_t run_pages_;
    // Grown to the longest run read so far, not beforehand: most passes read a few
    // pages, and a window made whole and zeroed up front cost more than their reads.
    std::unique_ptr<std::uint8_t[]> bytes_;
    std::uint32_t capacity_ = 0;  // pages bytes_ holds room for
    std::uint32_t first_ = 0;
    std::uint32_t count_ = 0;  // pages held from first_ on
};

}  // namespace jet
