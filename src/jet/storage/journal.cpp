#include "jet/storage/journal.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace jet {
namespace {

constexpr std::size_t kPageSize = layout::kPageSize;

// Header: magic, old file length (u64), new file length (u64), identity (u64), counts
// of changed and appended pages (u32 each), page size (u32), zero (u32), checksum
// (u64) of the header's first 48 bytes and every entry. Then per changed page its
// number (u32), its bytes before and after; per appended page its number and bytes.
constexpr std::uint8_t kMagic[8] = {'J', 'E', 'T', 'R', 'B', 'J', 'N', '2'};
constexpr std::size_t kOldLengthOffset = 8;
constexpr std::size_t kNewLengthOffset = 16;
constexpr std::size_t kIdentityOffset = 24;
constexpr std::size_t kChangedCountOffset = 32;
constexpr std::size_t kAppendedCountOffset = 36;
constexpr std::size_t kPageSizeOffset = 40;
constexpr std::size_t kChecksumOffset = 48;
constexpr std::size_t kHeaderSize = 56;
constexpr std::size_t kChangedEntrySize = 4 + 2 * kPageSize;
constexpr std::size_t kAppendedEntrySize = 4 + kPageSize;

// The first format: magic, old length (u64), page count (u32), page size (u32),
// checksum (u64) of the first 24 bytes and the entries; per page its number and old
// bytes.
namespace first {
constexpr std::uint8_t kMagic[8] = {'J', 'E', 'T', 'R', 'B', 'J', 'N', '1'};
constexpr std::size_t kCountOffset = 16;
constexpr std::size_t kPageSizeOffset = 20;
constexpr std::size_t kChecksumOffset = 24;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kEntrySize = 4 + kPageSize;
}  // namespace first

constexpr std::uint64_t kLargestFile = std::uint64_t{layout::kMaxPages} * kPageSize;

// FNV-1a, 64 bits: a torn write that still matches is out of reach in practice.
std::uint64_t Checksum(std::initializer_list<ByteView> parts) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (ByteView part : parts) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            hash ^= part.data()[i];
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

bool HasMagic(ByteView bytes, const std::uint8_t (&magic)[8]) {
    return bytes.fits(0, sizeof magic) && std::memcmp(bytes.data(), magic, sizeof magic) == 0;
}

// How many bytes the journal that starts with `header` takes; nothing when the header
// cannot start one.
std::optional<std::uint64_t> JournalSize(ByteView header) {
    if (HasMagic(header, kMagic) && header.fits(0, kHeaderSize)) {
        const std::uint64_t changed = header.u32(kChangedCountOffset);
        const std::uint64_t appended = header.u32(kAppendedCountOffset);
        if (changed > layout::kMaxPages || appended > layout::kMaxPages) return std::nullopt;
        return kHeaderSize + changed * kChangedEntrySize + appended * kAppendedEntrySize;
    }
    if (HasMagic(header, first::kMagic) && header.fits(0, first::kHeaderSize)) {
        const std::uint64_t count = header.u32(first::kCountOffset);
        if (count > layout::kMaxPages) return std::nullopt;
        return first::kHeaderSize + count * first::kEntrySize;
    }
    return std::nullopt;
}

std::optional<JournalContents> DecodeFirstFormat(ByteView bytes) {
    if (bytes.u32(first::kPageSizeOffset) != kPageSize) return std::nullopt;
    const std::uint64_t count = bytes.u32(first::kCountOffset);
    if (count > layout::kMaxPages || !bytes.fits(first::kHeaderSize, count * first::kEntrySize)) return std::nullopt;
    const ByteView entries = bytes.sub(first::kHeaderSize, count * first::kEntrySize);
    if (Checksum({bytes.sub(0, first::kChecksumOffset), entries}) != bytes.u64(first::kChecksumOffset)) {
        return std::nullopt;
    }
    JournalContents contents;
    contents.first_format = true;
    contents.old_length = bytes.u64(kOldLengthOffset);
    if (contents.old_length > kLargestFile) return std::nullopt;
    contents.pages.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ByteView entry = entries.sub(i * first::kEntrySize, first::kEntrySize);
        contents.pages[i].number = entry.u32(0);
        if ((std::uint64_t{contents.pages[i].number} + 1) * kPageSize > contents.old_length) return std::nullopt;
        std::memcpy(contents.pages[i].before.data(), entry.data() + 4, kPageSize);
    }
    return contents;
}

base::Result<std::optional<Bytes>> ReadJournalBytes(FileSystem& files, const std::string& path) {
    if (!files.exists(path)) return std::optional<Bytes>();
    BASE_ASSIGN_OR_RETURN(auto file, files.open(path, OpenMode::ReadOnly));
    BASE_ASSIGN_OR_RETURN(auto size, file->size());
    if (size < first::kHeaderSize) return std::optional<Bytes>();
    Bytes header(std::min<std::uint64_t>(size, kHeaderSize));
    BASE_RETURN_IF_ERROR(file->read(0, header));
    // The size is checked against the file's before anything that large is read.
    const auto needed = JournalSize(header);
    if (!needed || *needed > size) return std::optional<Bytes>();
    Bytes bytes(*needed);
    BASE_RETURN_IF_ERROR(file->read(0, bytes));
    return std::optional<Bytes>(std::move(bytes));
}

struct FoundJournal {
    Bytes bytes;
    JournalContents contents;
};

base::Result<std::optional<FoundJournal>> ReadJournal(FileSystem& files, const std::string& path) {
    BASE_ASSIGN_OR_RETURN(auto bytes, ReadJournalBytes(files, path));
    if (!bytes) return std::optional<FoundJournal>();
    auto contents = DecodeJournal(*bytes);
    if (!contents) return std::optional<FoundJournal>();
    return std::optional<FoundJournal>(FoundJournal{std::move(*bytes), std::move(*contents)});
}

// Each byte is the statement's before or after byte: a page write cut short, or
// written only in part by the disk, leaves nothing else.
bool EachByteFromEither(ByteView now, const PageBytes& before, const PageBytes& after) {
    for (std::size_t i = 0; i < now.size(); ++i) {
        const std::uint8_t b = now.data()[i];
        if (b != before[i] && b != after[i]) return false;
    }
    return true;
}

base::Result<std::optional<std::string>> ForeignChangeOfFirstFormat(const JournalContents& contents,
                                                                    std::uint64_t length) {
    // All this format allows: a statement only ever grows the file.
    if (length < contents.old_length) {
        return std::optional<std::string>("the file is shorter than before the cut-off write");
    }
    return std::optional<std::string>();
}

// Whether a file the statement could have left (ForeignChange found nothing) holds all
// of it: the new length and every page as the statement wrote it. Never for the first
// format, which does not know what the statement wrote.
base::Result<bool> HoldsWholeStatement(const JournalContents& contents, File& database) {
    if (contents.first_format) return false;
    BASE_ASSIGN_OR_RETURN(auto length, database.size());
    if (length != contents.new_length) return false;
    PageBytes now;
    const auto written = [&](std::uint32_t number, const PageBytes& after) -> base::Result<bool> {
        BASE_RETURN_IF_ERROR(database.read(std::uint64_t{number} * kPageSize, now));
        return now == after;
    };
    for (const auto& page : contents.pages) {
        BASE_ASSIGN_OR_RETURN(auto same, written(page.number, page.after));
        if (!same) return false;
    }
    for (const auto& page : contents.appended) {
        BASE_ASSIGN_OR_RETURN(auto same, written(page.number, page.after));
        if (!same) return false;
    }
    return true;
}

// Copies the journal to the first free kept name, flushed and named for good, before
// the original goes.
base::Result<std::string> KeepAside(FileSystem& files, const std::string& journal_path, const Bytes& bytes) {
    std::string kept;
    for (int attempt = 1;; ++attempt) {
        kept = KeptJournalPath(journal_path, attempt);
        if (!files.exists(kept)) break;
        if (attempt == 1000) return base::Status::IoError("no free name to keep " + journal_path + " under");
    }
    {
        BASE_ASSIGN_OR_RETURN(auto file, files.open(kept, OpenMode::CreateOrTruncate));
        BASE_RETURN_IF_ERROR(file->write(0, bytes));
        BASE_RETURN_IF_ERROR(file->flush());
    }
    BASE_RETURN_IF_ERROR(files.syncFolderOf(kept));
    BASE_RETURN_IF_ERROR(DiscardJournal(files, journal_path));
    return kept;
}

}  // namespace

std::string JournalPath(const std::string& database_path) { return database_path + "-journal"; }

std::string KeptJournalPath(const std::string& journal_path, int attempt) {
    return journal_path + "-unapplied" + (attempt > 1 ? "-" + std::to_string(attempt) : std::string());
}

std::uint64_t PageIdentity(ByteView page0) { return Checksum({page0}); }

Bytes EncodeJournal(const JournalContents& contents) {
    BASE_CHECK(!contents.first_format);
    Bytes out(kHeaderSize + contents.pages.size() * kChangedEntrySize + contents.appended.size() * kAppendedEntrySize);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    PutU64(out, kOldLengthOffset, contents.old_length);
    PutU64(out, kNewLengthOffset, contents.new_length);
    PutU64(out, kIdentityOffset, contents.identity);
    PutU32(out, kChangedCountOffset, static_cast<std::uint32_t>(contents.pages.size()));
    PutU32(out, kAppendedCountOffset, static_cast<std::uint32_t>(contents.appended.size()));
    PutU32(out, kPageSizeOffset, kPageSize);
    std::size_t at = kHeaderSize;
    for (const auto& page : contents.pages) {
        PutU32(out, at, page.number);
        std::memcpy(out.data() + at + 4, page.before.data(), kPageSize);
        std::memcpy(out.data() + at + 4 + kPageSize, page.after.data(), kPageSize);
        at += kChangedEntrySize;
    }
    for (const auto& page : contents.appended) {
        PutU32(out, at, page.number);
        std::memcpy(out.data() + at + 4, page.after.data(), kPageSize);
        at += kAppendedEntrySize;
    }
    const ByteView all(out);
    PutU64(out, kChecksumOffset, Checksum({all.sub(0, kChecksumOffset), all.sub(kHeaderSize, out.size() - kHeaderSize)}));
    return out;
}

std::optional<JournalContents> DecodeJournal(ByteView bytes) {
    if (HasMagic(bytes, first::kMagic) && bytes.fits(0, first::kHeaderSize)) return DecodeFirstFormat(bytes);
    if (!HasMagic(bytes, kMagic) || !bytes.fits(0, kHeaderSize)) return std::nullopt;
    if (bytes.u32(kPageSizeOffset) != kPageSize) return std::nullopt;
    const auto size = JournalSize(bytes);
    if (!size || !bytes.fits(0, *size)) return std::nullopt;
    const ByteView entries = bytes.sub(kHeaderSize, *size - kHeaderSize);
    if (Checksum({bytes.sub(0, kChecksumOffset), entries}) != bytes.u64(kChecksumOffset)) return std::nullopt;

    JournalContents contents;
    contents.old_length = bytes.u64(kOldLengthOffset);
    contents.new_length = bytes.u64(kNewLengthOffset);
    contents.identity = bytes.u64(kIdentityOffset);
    if (contents.new_length > kLargestFile || contents.old_length > contents.new_length) return std::nullopt;
    contents.pages.resize(bytes.u32(kChangedCountOffset));
    contents.appended.resize(bytes.u32(kAppendedCountOffset));
    std::size_t at = 0;
    for (auto& page : contents.pages) {
        page.number = entries.u32(at);
        // Only pages that existed before the statement have a before.
        if ((std::uint64_t{page.number} + 1) * kPageSize > contents.old_length) return std::nullopt;
        std::memcpy(page.before.data(), entries.data() + at + 4, kPageSize);
        std::memcpy(page.after.data(), entries.data() + at + 4 + kPageSize, kPageSize);
        at += kChangedEntrySize;
    }
    for (auto& page : contents.appended) {
        page.number = entries.u32(at);
        if (page.number < contents.old_length / kPageSize ||
            (std::uint64_t{page.number} + 1) * kPageSize > contents.new_length) {
            return std::nullopt;
        }
        std::memcpy(page.after.data(), entries.data() + at + 4, kPageSize);
        at += kAppendedEntrySize;
    }
    return contents;
}

base::Result<std::optional<std::string>> ForeignChange(const JournalContents& contents, File& database) {
    using Reason = std::optional<std::string>;
    BASE_ASSIGN_OR_RETURN(auto length, database.size());
    if (contents.first_format) return ForeignChangeOfFirstFormat(contents, length);
    if (length < contents.old_length) return Reason("the file is shorter than before the cut-off write");
    if (length > contents.new_length) return Reason("the file grew past what the cut-off write gave it");

    PageBytes now;
    const bool header_journaled =
        std::any_of(contents.pages.begin(), contents.pages.end(), [](const JournalPage& p) { return p.number == 0; });
    if (!header_journaled && length >= kPageSize) {
        BASE_RETURN_IF_ERROR(database.read(0, now));
        if (PageIdentity(ByteView(now.data(), now.size())) != contents.identity) return Reason("its header page is not the one the journal was made for");
    }
    for (const auto& page : contents.pages) {
        BASE_RETURN_IF_ERROR(database.read(std::uint64_t{page.number} * kPageSize, now));
        if (!EachByteFromEither(ByteView(now.data(), now.size()), page.before, page.after)) {
            return Reason("page " + std::to_string(page.number) + " holds bytes the cut-off write did not");
        }
    }
    // What lies past the old length is the statement's new pages, written in part or
    // whole, or the zeros of a hole a lost write left.
    std::map<std::uint32_t, const AppendedPage*> appended;
    for (const auto& page : contents.appended) appended.emplace(page.number, &page);
    static const PageBytes kZeros{};
    for (std::uint64_t offset = contents.old_length; offset < length;) {
        const auto number = static_cast<std::uint32_t>(offset / kPageSize);
        const std::uint64_t page_end = std::min<std::uint64_t>((std::uint64_t{number} + 1) * kPageSize, length);
        const auto it = appended.find(number);
        if (it == appended.end()) return Reason("page " + std::to_string(number) + " was added by someone else");
        const std::size_t from = offset % kPageSize;
        std::span<std::uint8_t> part(now.data() + from, page_end - offset);
        BASE_RETURN_IF_ERROR(database.read(offset, part));
        for (std::size_t i = from; i < from + part.size(); ++i) {
            if (now[i] != it->second->after[i] && now[i] != kZeros[i]) {
                return Reason("page " + std::to_string(number) + " holds bytes the cut-off write did not");
            }
        }
        offset = page_end;
    }
    return Reason();
}

base::Status RestoreDatabase(const JournalContents& contents, File& database) {
    for (const auto& page : contents.pages) {
        BASE_RETURN_IF_ERROR(database.write(std::uint64_t{page.number} * kPageSize, page.before));
    }
    BASE_RETURN_IF_ERROR(database.truncate(contents.old_length));
    return database.flush();
}

Journal::Journal(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

Journal::~Journal() {
    if (!file_) return;
    // Flushed first, so a removal lost to a power cut brings back no valid journal to
    // find over a file another program may change in between.
    const bool zeroed = !zeroed_unflushed_ || file_->flush().ok();
    file_.reset();
    // A journal still valid here belongs to a statement that could not be undone; the
    // next open rolls it back.
    if (!pending_ && zeroed) (void)files_.remove(path_);
}

base::Status Journal::write(const JournalContents& contents) {
    if (!file_) {
        BASE_ASSIGN_OR_RETURN(auto created, files_.open(path_, OpenMode::CreateOrTruncate));
        file_ = std::move(created);
        // Without this a power loss could lose the journal's name while the
        // database pages it guards were already written.
        BASE_RETURN_IF_ERROR(files_.syncFolderOf(path_));
    }
    // From here on the file may hold a valid journal: keep it if anything fails.
    pending_ = contents;
    // Header and pages in one write and one flush: the checksum tells a torn one.
    BASE_RETURN_IF_ERROR(file_->write(0, EncodeJournal(contents)));
    BASE_RETURN_IF_ERROR(file_->flush());
    zeroed_unflushed_ = false;
    return base::Status::Ok();
}

base::Status Journal::invalidate() {
    BASE_CHECK(file_ != nullptr);
    BASE_RETURN_IF_ERROR(file_->write(0, Bytes(kHeaderSize, 0)));
    // Readers take a valid journal for a dead writer's; they must see the zeros.
    BASE_RETURN_IF_ERROR(file_->publish());
    pending_.reset();
    zeroed_unflushed_ = true;
    return base::Status::Ok();
}

base::Status Journal::rollBack(File& database) {
    BASE_CHECK(pending_.has_value());
    BASE_RETURN_IF_ERROR(RestoreDatabase(*pending_, database));
    BASE_RETURN_IF_ERROR(invalidate());
    // Rare: flushed at once.
    BASE_RETURN_IF_ERROR(file_->flush());
    zeroed_unflushed_ = false;
    return base::Status::Ok();
}

base::Status DiscardJournal(FileSystem& files, const std::string& journal_path) {
    if (!files.exists(journal_path)) return base::Status::Ok();
    {
        // Zeroed before removal, so a removal lost to a power cut leaves no valid
        // journal to roll back over later statements.
        BASE_ASSIGN_OR_RETURN(auto file, files.open(journal_path, OpenMode::ReadWrite));
        BASE_RETURN_IF_ERROR(file->write(0, Bytes(kHeaderSize, 0)));
        BASE_RETURN_IF_ERROR(file->flush());
    }  // closed: Windows removes no open file
    return files.remove(journal_path);
}

base::Result<Recovery> RecoverDatabase(FileSystem& files, const std::string& journal_path, File& database) {
    BASE_ASSIGN_OR_RETURN(auto journal, ReadJournal(files, journal_path));
    Recovery recovery;
    if (journal) {
        BASE_ASSIGN_OR_RETURN(auto foreign, ForeignChange(journal->contents, database));
        if (foreign) {
            BASE_ASSIGN_OR_RETURN(auto kept, KeepAside(files, journal_path, journal->bytes));
            recovery.outcome = Recovery::Outcome::KeptAside;
            recovery.kept_path = std::move(kept);
            recovery.reason = std::move(*foreign);
            return recovery;
        }
        BASE_ASSIGN_OR_RETURN(auto whole, HoldsWholeStatement(journal->contents, database));
        if (whole) {
            // A writer killed before its flush may have left the pages unwritten on
            // the disk; they get there before the journal goes.
            BASE_RETURN_IF_ERROR(database.flush());
            recovery.outcome = Recovery::Outcome::Completed;
        } else {
            BASE_RETURN_IF_ERROR(RestoreDatabase(journal->contents, database));
            recovery.outcome = Recovery::Outcome::RolledBack;
        }
    }
    BASE_RETURN_IF_ERROR(DiscardJournal(files, journal_path));
    return recovery;
}

base::Result<bool> HasValidJournal(FileSystem& files, const std::string& journal_path) {
    BASE_ASSIGN_OR_RETURN(auto journal, ReadJournal(files, journal_path));
    return journal.has_value();
}

}  // namespace jet
