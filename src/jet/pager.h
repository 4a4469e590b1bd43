// The page cache between the engine and its File. Reads are cached; writes happen
// only inside a statement, where every changed or new page is held in memory until
// commit() writes them all and flushes, or abandon() forgets them, leaving file and
// cache as they were. (A rollback journal would hook into commit().)
//
// A view returned by page() stays valid until the next commit() or abandon().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "base/status.h"
#include "jet/bytes.h"
#include "jet/file.h"
#include "jet/layout.h"

namespace jet {

class Pager {
public:
    // `encryption_key`: page 0's database key; 0 for a plain file.
    Pager(std::unique_ptr<File> file, std::uint32_t page_count, std::uint32_t encryption_key);

    [[nodiscard]] static base::Result<std::unique_ptr<Pager>> Open(std::unique_ptr<File> file);

    std::uint32_t pageCount() const noexcept { return page_count_; }
    File& file() noexcept { return *file_; }

    [[nodiscard]] base::Result<ByteView> page(std::uint32_t number);

    // Copies the page into `out` without caching it: for one pass over many pages,
    // where caching each would cost an allocation and keep the whole file in memory.
    // Sees the statement's changes like page() does.
    [[nodiscard]] base::Status readInto(std::uint32_t number, std::span<std::uint8_t, layout::kPageSize> out);

    // The page for changing; only inside a statement.
    [[nodiscard]] base::Result<std::span<std::uint8_t>> mutablePage(std::uint32_t number);

    // A new zero page at the end of the file; only inside a statement.
    [[nodiscard]] base::Result<std::uint32_t> appendPage();

    [[nodiscard]] base::Status begin();
    [[nodiscard]] base::Status commit();
    void abandon();
    bool inStatement() const noexcept { return in_statement_; }

private:
    using Page = std::array<std::uint8_t, layout::kPageSize>;

    base::Result<Page*> load(std::uint32_t number);
    void crypt(std::uint32_t number, std::span<std::uint8_t> page) const;

    std::unique_ptr<File> file_;
    std::uint32_t page_count_;
    std::uint32_t committed_page_count_;
    std::uint32_t key_;
    bool in_statement_ = false;
    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> clean_;
    std::map<std::uint32_t, std::unique_ptr<Page>> dirty_;
};

}  // namespace jet
