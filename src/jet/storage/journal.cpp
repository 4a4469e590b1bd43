#include "jet/storage/journal.h"

#include <cstring>

namespace jet {
namespace {

// Header: magic, old file length (u64), page count (u32), page size (u32), checksum
// (u64) of the header's first 24 bytes and every entry; then per page its number (u32)
// and its bytes.
constexpr std::uint8_t kMagic[8] = {'J', 'E', 'T', 'R', 'B', 'J', 'N', '1'};
constexpr std::size_t kLengthOffset = 8;
constexpr std::size_t kCountOffset = 16;
constexpr std::size_t kPageSizeOffset = 20;
constexpr std::size_t kChecksumOffset = 24;
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kEntrySize = 4 + layout::kPageSize;

// FNV-1a, 64 bits: a torn write that still matches is out of reach in practice.
std::uint64_t Checksum(ByteView header, ByteView entries) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (ByteView part : {header.sub(0, kChecksumOffset), entries}) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            hash ^= part.data()[i];
            hash *= 0x100000001b3ull;
        }
    }
    return hash;
}

base::Result<std::optional<JournalContents>> ReadJournal(FileSystem& files, const std::string& path) {
    if (!files.exists(path)) return std::optional<JournalContents>();
    auto file = files.open(path, OpenMode::ReadOnly);
    if (!file.ok()) return file.status();
    auto size = file.value()->size();
    if (!size.ok()) return size.status();
    if (size.value() < kHeaderSize) return std::optional<JournalContents>();
    Bytes header(kHeaderSize);
    BASE_RETURN_IF_ERROR(file.value()->read(0, header));
    const std::uint64_t count = ByteView(header).u32(kCountOffset);
    // The count is checked against the file's size before anything that large is read.
    if (count > layout::kMaxPages || kHeaderSize + count * kEntrySize > size.value()) {
        return std::optional<JournalContents>();
    }
    Bytes bytes(kHeaderSize + count * kEntrySize);
    BASE_RETURN_IF_ERROR(file.value()->read(0, bytes));
    return DecodeJournal(bytes);
}

}  // namespace

std::string JournalPath(const std::string& database_path) { return database_path + "-journal"; }

Bytes EncodeJournal(const JournalContents& contents) {
    Bytes out(kHeaderSize + contents.pages.size() * kEntrySize);
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    PutU64(out, kLengthOffset, contents.old_length);
    PutU32(out, kCountOffset, static_cast<std::uint32_t>(contents.pages.size()));
    PutU32(out, kPageSizeOffset, layout::kPageSize);
    std::size_t at = kHeaderSize;
    for (const auto& page : contents.pages) {
        PutU32(out, at, page.number);
        std::memcpy(out.data() + at + 4, page.bytes.data(), layout::kPageSize);
        at += kEntrySize;
    }
    const ByteView all(out);
    PutU64(out, kChecksumOffset, Checksum(all, all.sub(kHeaderSize, out.size() - kHeaderSize)));
    return out;
}

std::optional<JournalContents> DecodeJournal(ByteView bytes) {
    if (!bytes.fits(0, kHeaderSize) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    if (bytes.u32(kPageSizeOffset) != layout::kPageSize) return std::nullopt;
    const std::uint64_t count = bytes.u32(kCountOffset);
    if (count > layout::kMaxPages || !bytes.fits(kHeaderSize, count * kEntrySize)) return std::nullopt;
    const ByteView entries = bytes.sub(kHeaderSize, count * kEntrySize);
    if (Checksum(bytes, entries) != bytes.u64(kChecksumOffset)) return std::nullopt;
    JournalContents contents;
    contents.old_length = bytes.u64(kLengthOffset);
    if (contents.old_length > std::uint64_t{layout::kMaxPages} * layout::kPageSize) return std::nullopt;
    contents.pages.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const ByteView entry = entries.sub(i * kEntrySize, kEntrySize);
        contents.pages[i].number = entry.u32(0);
        // Only pages that existed before the statement are journaled.
        if ((std::uint64_t{contents.pages[i].number} + 1) * layout::kPageSize > contents.old_length) return std::nullopt;
        std::memcpy(contents.pages[i].bytes.data(), entry.data() + 4, layout::kPageSize);
    }
    return contents;
}

base::Status RestoreDatabase(const JournalContents& contents, File& database) {
    for (const auto& page : contents.pages) {
        BASE_RETURN_IF_ERROR(database.write(std::uint64_t{page.number} * layout::kPageSize, page.bytes));
    }
    BASE_RETURN_IF_ERROR(database.truncate(contents.old_length));
    return database.flush();
}

Journal::Journal(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

Journal::~Journal() {
    if (!file_) return;
    file_.reset();
    // A journal still valid here belongs to a statement that could not be undone; the
    // next open rolls it back.
    if (!pending_) (void)files_.remove(path_);
}

base::Status Journal::write(const JournalContents& contents) {
    if (!file_) {
        auto created = files_.open(path_, OpenMode::CreateOrTruncate);
        if (!created.ok()) return created.status();
        file_ = std::move(created).value();
        // Without this a power loss could lose the journal's name while the
        // database pages it guards were already written.
        BASE_RETURN_IF_ERROR(files_.syncFolderOf(path_));
    }
    // From here on the file may hold a valid journal: keep it if anything fails.
    pending_ = contents;
    BASE_RETURN_IF_ERROR(file_->write(0, EncodeJournal(contents)));
    return file_->flush();
}

base::Status Journal::invalidate() {
    BASE_CHECK(file_ != nullptr);
    const Bytes zeros(kHeaderSize, 0);
    BASE_RETURN_IF_ERROR(file_->write(0, zeros));
    BASE_RETURN_IF_ERROR(file_->flush());
    pending_.reset();
    return base::Status::Ok();
}

base::Status Journal::rollBack(File& database) {
    BASE_CHECK(pending_.has_value());
    BASE_RETURN_IF_ERROR(RestoreDatabase(*pending_, database));
    return invalidate();
}

base::Status DiscardJournal(FileSystem& files, const std::string& journal_path) {
    if (!files.exists(journal_path)) return base::Status::Ok();
    {
        // Zeroed before removal, so a removal lost to a power cut leaves no valid
        // journal to roll back over later statements.
        auto file = files.open(journal_path, OpenMode::ReadWrite);
        if (!file.ok()) return file.status();
        BASE_RETURN_IF_ERROR(file.value()->write(0, Bytes(kHeaderSize, 0)));
        BASE_RETURN_IF_ERROR(file.value()->flush());
    }  // closed: Windows removes no open file
    return files.remove(journal_path);
}

base::Status RecoverDatabase(FileSystem& files, const std::string& journal_path, File& database) {
    auto journal = ReadJournal(files, journal_path);
    if (!journal.ok()) return journal.status();
    if (journal.value()) {
        auto length = database.size();
        if (!length.ok()) return length.status();
        // A statement only ever grows the file, so a shorter file is not the one this
        // journal was written for (say, a new file put where a damaged one was).
        if (length.value() >= journal.value()->old_length) {
            BASE_RETURN_IF_ERROR(RestoreDatabase(*journal.value(), database));
        }
    }
    return DiscardJournal(files, journal_path);
}

base::Result<bool> HasValidJournal(FileSystem& files, const std::string& journal_path) {
    auto journal = ReadJournal(files, journal_path);
    if (!journal.ok()) return journal.status();
    return journal.value().has_value();
}

}  // namespace jet
