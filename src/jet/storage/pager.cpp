#include "jet/storage/pager.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "jet/storage/database_lock.h"
#include "jet/format/header.h"
#include "jet/format/rc4.h"

namespace jet {

Pager::Pager(std::unique_ptr<File> file, std::uint32_t page_count, std::uint32_t encryption_key,
             PagerOptions options)
    : file_(std::move(file)),
      journal_(std::move(options.journal)),
      flush_(options.flush),
      lock_patience_(options.lock_patience),
      page_count_(page_count),
      committed_page_count_(page_count),
      key_(encryption_key) {}

base::Result<std::unique_ptr<Pager>> Pager::Open(std::unique_ptr<File> file, PagerOptions options) {
    BASE_ASSIGN_OR_RETURN(auto size, file->size());
    if (size < layout::kPageSize) return base::Status::Corrupt("file is shorter than one page");
    if (size / layout::kPageSize > layout::kMaxPages) return base::Status::Corrupt("file is larger than Jet allows");
    Bytes page0(layout::kPageSize);
    BASE_RETURN_IF_ERROR(file->read(0, page0));
    BASE_ASSIGN_OR_RETURN(auto header, DecodeHeader(page0));
    // A trailing partial page is ignored: it holds nothing a reader may use.
    const auto pages = static_cast<std::uint32_t>(size / layout::kPageSize);
    return std::make_unique<Pager>(std::move(file), pages, header.database_key, std::move(options));
}

void Pager::crypt(std::uint32_t number, std::span<std::uint8_t> page) const {
    if (key_ == 0 || number == 0) return;
    const std::uint32_t k = key_ ^ number;
    const std::array<std::uint8_t, 4> key = {static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k >> 8),
                                             static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 24)};
    Rc4Apply(key, page);
}

base::Result<Pager::Page*> Pager::load(std::uint32_t number) {
    if (auto it = dirty_.find(number); it != dirty_.end()) return it->second.get();
    if (auto it = clean_.find(number); it != clean_.end()) return it->second.get();
    if (number >= committed_page_count_) {
        return base::Status::Corrupt("page " + std::to_string(number) + " is beyond the end of the file");
    }
    // Not zeroed first: the read fills all of it, and zeroing showed in scans of big files.
    auto page = std::make_unique_for_overwrite<Page>();
    BASE_RETURN_IF_ERROR(file_->read(std::uint64_t{number} * layout::kPageSize, *page));
    crypt(number, *page);
    Page* raw = page.get();
    clean_.emplace(number, std::move(page));
    return raw;
}

base::Result<ByteView> Pager::page(std::uint32_t number) {
    BASE_ASSIGN_OR_RETURN(auto page, load(number));
    return ByteView(page->data(), layout::kPageSize);
}

base::Status Pager::readInto(std::uint32_t number, std::span<std::uint8_t, layout::kPageSize> out) {
    return readRunInto(number, out);
}

base::Status Pager::readRunInto(std::uint32_t first, std::span<std::uint8_t> out) {
    BASE_CHECK(out.size() % layout::kPageSize == 0);
    const auto count = static_cast<std::uint32_t>(out.size() / layout::kPageSize);
    // One read for the part of the run the file holds; the pages this pager holds
    // replace what the file has.
    const std::uint32_t from_file = first < committed_page_count_ ? std::min(count, committed_page_count_ - first) : 0;
    if (from_file > 0) {
        BASE_RETURN_IF_ERROR(file_->read(std::uint64_t{first} * layout::kPageSize, out.first(std::size_t{from_file} * layout::kPageSize)));
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t number = first + i;
        const std::span<std::uint8_t> page = out.subspan(std::size_t{i} * layout::kPageSize, layout::kPageSize);
        const Page* held = nullptr;
        if (auto it = dirty_.find(number); it != dirty_.end()) {
            held = it->second.get();
        } else if (auto clean = clean_.find(number); clean != clean_.end()) {
            held = clean->second.get();
        }
        if (held) {
            std::memcpy(page.data(), held->data(), layout::kPageSize);
        } else if (i >= from_file) {
            return base::Status::Corrupt("page " + std::to_string(number) + " is beyond the end of the file");
        } else {
            crypt(number, page);
        }
    }
    return base::Status::Ok();
}

base::Result<std::span<std::uint8_t>> Pager::mutablePage(std::uint32_t number) {
    BASE_CHECK(in_statement_);
    if (auto it = dirty_.find(number); it != dirty_.end()) return std::span<std::uint8_t>(*it->second);
    BASE_ASSIGN_OR_RETURN(auto page, load(number));
    auto copy = std::make_unique<Page>(*page);
    std::span<std::uint8_t> view(*copy);
    dirty_.emplace(number, std::move(copy));
    return view;
}

base::Result<std::uint32_t> Pager::appendPage() {
    BASE_CHECK(in_statement_);
    if (page_count_ >= layout::kMaxPages) return base::Status::IoError("database is full");
    const std::uint32_t number = page_count_++;
    dirty_.emplace(number, std::make_unique<Page>(Page{}));
    return number;
}

base::Status Pager::begin() {
    BASE_CHECK(!in_statement_);
    if (broken_) return base::Status::IoError("a failed write could not be undone; reopen the database");
    in_statement_ = true;
    return base::Status::Ok();
}

base::Status Pager::readCommitted(std::uint32_t number, PageBytes& out) {
    if (auto it = clean_.find(number); it != clean_.end()) {
        out = *it->second;
        crypt(number, out);
        return base::Status::Ok();
    }
    return file_->read(std::uint64_t{number} * layout::kPageSize, out);
}

// Besides the old bytes, the new ones and both lengths: with them the next open can
// tell a file this statement left half-written from one someone else changed since.
base::Status Pager::writeJournal() {
    JournalContents contents;
    BASE_ASSIGN_OR_RETURN(auto length, file_->size());
    contents.old_length = length;
    contents.new_length = std::max<std::uint64_t>(contents.old_length, std::uint64_t{page_count_} * layout::kPageSize);
    PageBytes header;
    BASE_RETURN_IF_ERROR(readCommitted(0, header));
    contents.identity = PageIdentity(ByteView(header.data(), header.size()));
    for (const auto& [number, page] : dirty_) {
        PageBytes* after = nullptr;
        if (number < committed_page_count_) {
            JournalPage& changed = contents.pages.emplace_back();
            changed.number = number;
            BASE_RETURN_IF_ERROR(readCommitted(number, changed.before));
            after = &changed.after;
        } else {
            AppendedPage& added = contents.appended.emplace_back();
            added.number = number;
            after = &added.after;
        }
        *after = *page;
        crypt(number, *after);
    }
    return journal_->write(contents);
}

base::Status Pager::writeDirtyPages() {
    Page buffer;
    for (auto& [number, page] : dirty_) {
        buffer = *page;
        crypt(number, buffer);
        BASE_RETURN_IF_ERROR(file_->write(std::uint64_t{number} * layout::kPageSize, buffer));
    }
    return flush_ ? file_->flush() : base::Status::Ok();
}

// The order that makes a statement all or nothing with two flushes: the journal is
// complete and flushed before the first database byte changes, so a torn journal (its
// checksum fails) only ever goes with an untouched database; the database is flushed
// before the journal is invalidated, so a journal that is gone, torn or still valid
// after the invalidation only ever goes with a complete statement (the next open
// recognises a file holding all of it and keeps it). Readers are locked out throughout.
base::Status Pager::commit() {
    BASE_CHECK(in_statement_);
    if (dirty_.empty()) {
        abandon();
        return base::Status::Ok();
    }
    if (journal_) {
        base::Status locked = locks::Acquire(*file_, locks::kReaders, LockKind::Exclusive, lock_patience_);
        if (locked.code() == base::StatusCode::Busy) {
            locked = base::Status::Busy("another program is reading the database; try again");
        }
        if (locked.ok()) locked = writeJournal();
        if (!locked.ok()) {
            file_->unlock(locks::kReaders);
            abandon();
            return locked;
        }
    }
    base::Status written = writeDirtyPages();
    if (written.ok() && journal_) written = journal_->invalidate();
    if (!written.ok()) {
        // Pages already written may differ from the cache now; drop the cache.
        clean_.clear();
        if (journal_ && !journal_->rollBack(*file_).ok()) broken_ = true;
        // A broken writer keeps readers out of the half-written file.
        if (journal_ && !broken_) file_->unlock(locks::kReaders);
        abandon();
        return written;
    }
    if (journal_) file_->unlock(locks::kReaders);
    for (auto& [number, page] : dirty_) {
        if (auto it = clean_.find(number); it != clean_.end()) {
            *it->second = *page;
        } else {
            clean_.emplace(number, std::move(page));
        }
    }
    dirty_.clear();
    committed_page_count_ = page_count_;
    in_statement_ = false;
    return base::Status::Ok();
}

void Pager::abandon() {
    if (page_owners_ && !dirty_.empty()) page_owners_->statementDropped();
    dirty_.clear();
    page_count_ = committed_page_count_;
    in_statement_ = false;
}

}  // namespace jet
