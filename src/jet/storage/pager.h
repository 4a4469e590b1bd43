// The page cache between the engine and its File. Reads are cached; writes happen
// only inside a statement, where every changed or new page is held in memory until
// commit() writes them all and flushes, or abandon() forgets them, leaving file and
// cache as they were. With a journal, commit() first saves the old pages there, so a
// statement cut off by a crash or power loss is rolled back by the next open.
//
// A view returned by page() stays valid until the next commit() or abandon().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>

#include "base/status.h"
#include "jet/format/bytes.h"
#include "jet/storage/database_lock.h"
#include "jet/storage/file.h"
#include "jet/storage/journal.h"
#include "jet/storage/page_allocator.h"
#include "jet/format/layout.h"

namespace jet {

struct PagerOptions {
    // Durable, atomic statements; the pager then also takes the readers' lock of
    // database_lock.h around each commit. None for files in memory.
    std::unique_ptr<Journal> journal;
    // Off only to measure what durability costs: a crash can then damage the file.
    bool flush = true;
    // How long a commit waits for readers to leave.
    std::chrono::milliseconds lock_patience = locks::kPatience;
};

class Pager {
public:
    // `encryption_key`: page 0's database key; 0 for a plain file.
    Pager(std::unique_ptr<File> file, std::uint32_t page_count, std::uint32_t encryption_key,
          PagerOptions options = {});

    [[nodiscard]] static base::Result<std::unique_ptr<Pager>> Open(std::unique_ptr<File> file,
                                                                   PagerOptions options = {});

    std::uint32_t pageCount() const noexcept { return page_count_; }
    File& file() noexcept { return *file_; }

    [[nodiscard]] base::Result<ByteView> page(std::uint32_t number);

    // Copies the page into `out` without caching it: for one pass over many pages,
    // where caching each would cost an allocation and keep the whole file in memory.
    // Sees the statement's changes like page() does.
    [[nodiscard]] base::Status readInto(std::uint32_t number, std::span<std::uint8_t, layout::kPageSize> out);
    // readInto for the pages from `first` on that fill `out` (whole pages), in one read
    // of the file.
    [[nodiscard]] base::Status readRunInto(std::uint32_t first, std::span<std::uint8_t> out);

    // The page for changing; only inside a statement.
    [[nodiscard]] base::Result<std::span<std::uint8_t>> mutablePage(std::uint32_t number);

    // A new zero page at the end of the file; only inside a statement.
    [[nodiscard]] base::Result<std::uint32_t> appendPage();

    // What the page allocator asks before it reuses a page the free map offers; none
    // for a file being built, where the map is ours.
    void setPageOwners(PageOwners* owners) noexcept { page_owners_ = owners; }
    PageOwners* pageOwners() const noexcept { return page_owners_; }
    // Pages the free map offered that were in use or out of place; never handed out.
    void refuseFreePage(std::uint32_t number) { refused_free_pages_.insert(number); }
    bool refusedFreePage(std::uint32_t number) const { return refused_free_pages_.count(number) != 0; }
    std::size_t refusedFreePages() const noexcept { return refused_free_pages_.size(); }

    [[nodiscard]] base::Status begin();
    [[nodiscard]] base::Status commit();
    void abandon();
    bool inStatement() const noexcept { return in_statement_; }

private:
    using Page = PageBytes;

    base::Result<Page*> load(std::uint32_t number);
    void crypt(std::uint32_t number, std::span<std::uint8_t> page) const;
    base::Status readCommitted(std::uint32_t number, PageBytes& out);
    base::Status writeJournal();
    base::Status writeDirtyPages();

    std::unique_ptr<File> file_;
    // After file_: it is removed while the writer's lock on file_ is still held.
    std::unique_ptr<Journal> journal_;
    bool flush_;
    std::chrono::milliseconds lock_patience_;
    // A failed commit that could not be undone: the file waits for the next open to
    // roll it back, and this pager writes no more.
    bool broken_ = false;
    std::uint32_t page_count_;
    std::uint32_t committed_page_count_;
    std::uint32_t key_;
    bool in_statement_ = false;
    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> clean_;
    std::map<std::uint32_t, std::unique_ptr<Page>> dirty_;
    PageOwners* page_owners_ = nullptr;
    std::set<std::uint32_t> refused_free_pages_;
};

}  // namespace jet
