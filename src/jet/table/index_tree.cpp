/*
 * Searches, inserts into and removes from a B-tree of index pages, where a leaf entry is key bytes
 * plus a row id and a node entry adds a child page number. Searches walk the page bytes in place
 * through Descend and ForEachEntry; a change decodes the page into an IndexPage, edits its entry
 * list and encodes the whole page again. A node entry carries an upper bound for its child's
 * entries, and the tail page takes whatever sorts above the last bound. Leaves are also chained by
 * page number, with 0 as the end, so both the tree pointers and the chain must stay right when a
 * page splits.
 */
#include "jet/table/index_tree.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

#include "jet/format/layout.h"
#include "jet/storage/page_allocator.h"
#include "jet/storage/usage_map.h"

namespace jet {
namespace {

namespace ix = layout::index;

// Bounds the walk down from a root, so that a damaged tree ends in a Corrupt status.
constexpr std::size_t kMaxDepth = 16;

bool IsNode(std::uint8_t type) { return type == layout::kPageTypeIndexNode; }

// Reads the child page from the last four bytes, high byte first: 00 00 01 02 gives 258. The entry
// must be a node entry; on a leaf entry the same bytes are the row id.
std::uint32_t ChildOf(const Bytes& entry) {
    const std::size_t n = entry.size();
    return (std::uint32_t{entry[n - 4]} << 24) | (entry[n - 3] << 16) | (entry[n - 2] << 8) | entry[n - 1];
}

// The part of an entry that orders it: key and row id, without a node's child.
ByteView SortPart(const Bytes& entry, bool node) {
    return ByteView(entry.data(), node ? entry.size() - ix::kChildPageSize : entry.size());
}

// Unsigned byte order, where an entry that is a prefix of another sorts first. Compare has to give
// the same order, since Descend picks the page with one and InsertAt the position with the other.
bool Less(ByteView a, ByteView b) {
    return std::lexicographical_compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
}
bool Equal(ByteView a, ByteView b) {
    return a.size() == b.size() && std::equal(a.data(), a.data() + a.size(), b.data());
}

// Inverse of ChildOf: appends the child high byte first, so 258 becomes 00 00 01 02. The sort part
// is copied, so the result does not depend on the entry it came from.
Bytes NodeEntry(ByteView sort_part, std::uint32_t child) {
    Bytes e = sort_part.copy();
    for (int i = 3; i >= 0; --i) e.push_back(static_cast<std::uint8_t>(child >> (8 * i)));
    return e;
}

// Entries carry no length or separator of their own, as the bitmap marks where they end, so this
// plain sum can be held against kEntryArea.
std::size_t EntryBytes(const std::vector<Bytes>& entries) {
    std::size_t total = 0;
    for (const auto& e : entries) total += e.size();
    return total;
}

// An entry where it lies in its page: the first `prefix` bytes of the page's first
// entry, then bytes of its own. Lookups read entries this way instead of copying out
// a whole page.
struct EntryView {
    // Empty for the first entry of a page, which is stored whole. Both views point into the page
    // and hold only as long as its bytes stay put.
    ByteView prefix;
    ByteView own;

    std::size_t size() const { return prefix.size() + own.size(); }
    std::uint8_t at(std::size_t i) const { return i < prefix.size() ? prefix.u8(i) : own.u8(i - prefix.size()); }
    // Needs at least four bytes; ForEachEntry rejects shorter entries on a node before a visitor
    // sees them.
    std::uint32_t child() const {
        const std::size_t n = size();
        return (std::uint32_t{at(n - 4)} << 24) | (std::uint32_t{at(n - 3)} << 16) | (std::uint32_t{at(n - 2)} << 8) | at(n - 1);
    }
};

// memcmp must not get a null pointer even for zero bytes, so an empty range is answered here.
int CompareBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) { return n == 0 ? 0 : std::memcmp(a, b, n); }

// Orders the first `length` bytes of `entry` against `target`: below, equal or above 0.
int Compare(const EntryView& entry, std::size_t length, ByteView target) {
    const std::size_t from_prefix = std::min(length, entry.prefix.size());
    const std::size_t from_own = length - from_prefix;
    const std::size_t first = std::min(from_prefix, target.size());
    if (const int c = CompareBytes(entry.prefix.data(), target.data(), first); c != 0) return c;
    // The target ran out inside the prefix, so the entry is longer and sorts after it.
    if (first < from_prefix) return 1;
    const std::size_t rest = target.size() - first;
    if (const int c = CompareBytes(entry.own.data(), target.data() + first, std::min(from_own, rest)); c != 0) return c;
    // All shared bytes are equal, so length decides: with 3 own bytes against 5 left in the target
    // the entry is a prefix of it and sorts below.
    return from_own == rest ? 0 : (from_own < rest ? -1 : 1);
}

// The part of an entry that orders it, as SortPart.
std::size_t SortLength(const EntryView& entry, bool node) { return entry.size() - (node ? ix::kChildPageSize : 0); }

// Calls `visit` with each entry of an index page in order until it returns false.
// Fails, as DecodeIndexPage does, at the first entry that cannot be read.
template <typename Visit>
base::Status ForEachEntry(ByteView page, Visit&& visit) {
    const std::uint8_t type = page.u8(layout::kPageTypeOffset);
    const std::size_t prefix = page.u16(ix::kPrefixLength);
    // With this minimum, taking the row id size or child size off an entry's length cannot wrap
    // below zero in the visitors.
    const std::size_t minimum = ix::kRowIdSize + (IsNode(type) ? ix::kChildPageSize : 0);
    std::size_t start = 0;
    ByteView first;
    bool have_first = false;
    const ByteView bitmap = page.sub(ix::kEntryBitmap, ix::kEntryBitmapBytes);
    // Bit n of the map, lowest bit of each byte first, means that an entry ends n bytes into the
    // entry area and the next starts there. Entries of 10 and 12 bytes set bits 10 and 22. The
    // bound is inclusive because an entry may end exactly at the end of the area.
    for (std::size_t bit = 1; bit <= ix::kEntryArea; ++bit) {
        // A whole byte of the map at a time where it marks no entry end.
        if (bit % 8 == 0 && bitmap.u8(bit / 8) == 0) {
            // The loop's own increment adds the eighth step: at bit 16 with an empty byte, bit
            // becomes 23 and then 24.
            bit += 7;
            continue;
        }
        if (((bitmap.u8(bit / 8) >> (bit % 8)) & 1) == 0) continue;
        if (bit <= start) return base::Status::Corrupt("index entry of no length");
        EntryView entry{ByteView(), page.sub(ix::kEntries + start, bit - start)};
        if (have_first) {
            if (prefix > first.size()) return base::Status::Corrupt("index prefix longer than its first entry");
            // Later entries store only what follows the shared prefix, which is cut from the first
            // entry. With a prefix of 0 this is an empty view and the entry is whole.
            entry.prefix = first.sub(0, prefix);
        }
        if (entry.size() < minimum) return base::Status::Corrupt("index entry too short");
        if (!have_first) {
            first = entry.own;
            have_first = true;
        }
        // Moved before the visit, though a visitor that returns false ends the walk with Ok:
        // stopping early is a normal result, not an error.
        start = bit;
        if (!visit(entry)) break;
    }
    return base::Status::Ok();
}

// The page, checked to be an index page, for reading its entries in place.
base::Result<ByteView> IndexPageView(Pager& pager, std::uint32_t number) {
    BASE_ASSIGN_OR_RETURN(const ByteView page, pager.page(number));
    const std::uint8_t type = page.u8(layout::kPageTypeOffset);
    if (type != layout::kPageTypeIndexLeaf && type != layout::kPageTypeIndexNode) {
        return base::Status::Corrupt("not an index page");
    }
    return page;
}

// The decoded page owns its entry bytes, so it stays usable while other pages are being changed.
base::Result<IndexPage> LoadIndexPage(Pager& pager, std::uint32_t number) {
    BASE_ASSIGN_OR_RETURN(auto view, pager.page(number));
    return DecodeIndexPage(view);
}

// Pages Access wrote with prefix compression may hold more entries than fit once
// written out whole, as this engine writes them; such a change is refused.
base::Status TooFullUncompressed() {
    return base::Status::Unsupported("index page holds more than fits without prefix compression");
}

// The size is tested before the page is opened for writing, so a refused change leaves it as it
// was. EncodeIndexPage tests the same limit, which is why its result can be a hard check.
base::Status StoreIndexPage(Pager& pager, std::uint32_t number, const IndexPage& page) {
    if (EntryBytes(page.entries) > ix::kEntryArea) return TooFullUncompressed();
    BASE_ASSIGN_OR_RETURN(auto target, pager.mutablePage(number));
    BASE_CHECK(EncodeIndexPage(page, target));
    return base::Status::Ok();
}

// Page 0 means that there is no neighbour on that side, so there is nothing to link.
base::Status SetLink(Pager& pager, std::uint32_t page, std::size_t offset, std::uint32_t value) {
    if (page == 0) return base::Status::Ok();
    BASE_ASSIGN_OR_RETURN(auto target, pager.mutablePage(page));
    PutU32(target, offset, value);
    return base::Status::Ok();
}

// Takes a page from the global free map and records it in this index's own usage map. The caller
// still has to store an IndexPage in it before anything reads it as part of the tree.
base::Result<std::uint32_t> NewIndexPage(const IndexWriteContext& ctx) {
    BASE_ASSIGN_OR_RETURN(auto page, AllocatePage(ctx.pager, ctx.global_free_map));
    BASE_RETURN_IF_ERROR(SetUsageMapBit(ctx.pager, ctx.global_free_map, ctx.def.real_indexes[ctx.real_index].usage_map, page, true));
    return page;
}

// Descends to the leaf where `target` belongs; `path` gets the pages from root to leaf.
// Nodes are searched where they lie; nothing is decoded on the way down.
base::Status Descend(Pager& pager, std::uint32_t root, ByteView target, std::vector<std::uint32_t>& path) {
    std::uint32_t current = root;
    std::set<std::uint32_t> visited;
    while (true) {
        if (!visited.insert(current).second || path.size() > kMaxDepth) return base::Status::Corrupt("index tree loops");
        BASE_ASSIGN_OR_RETURN(const ByteView page, IndexPageView(pager, current));
        path.push_back(current);
        if (!IsNode(page.u8(layout::kPageTypeOffset))) return base::Status::Ok();
        // Starts at the tail, which stays chosen if every entry sorts below the target. With
        // bounds 10 and 20, target 15 or 20 takes the child of 20, and 25 takes the tail.
        std::uint32_t child = page.u32(ix::kTailPage);
        BASE_RETURN_IF_ERROR(ForEachEntry(page, [&](const EntryView& e) {
            // Equality stops here too: a bound can be a copy of the greatest entry below it, so an
            // equal target belongs in that child.
            if (Compare(e, SortLength(e, true), target) < 0) return true;
            child = e.child();
            return false;
        }));
        if (child == 0) return base::Status::Corrupt("index node without a child for a key");
        current = child;
    }
}

// Inserts `entry` into page path[depth], splitting upwards as needed.
base::Status InsertAt(const IndexWriteContext& ctx, std::vector<std::uint32_t>& path, std::size_t depth, Bytes entry) {
    BASE_ASSIGN_OR_RETURN(IndexPage page, LoadIndexPage(ctx.pager, path[depth]));
    const bool node = IsNode(page.type);
    auto pos = std::lower_bound(page.entries.begin(), page.entries.end(), entry, [&](const Bytes& a, const Bytes& b) {
        return Less(SortPart(a, node), SortPart(b, node));
    });
    const auto inserted_at = static_cast<std::size_t>(pos - page.entries.begin());
    page.entries.insert(pos, std::move(entry));
    if (EntryBytes(page.entries) <= ix::kEntryArea) return StoreIndexPage(ctx.pager, path[depth], page);

    // Split: the lower part moves to a new page to the left; the page keeps the rest.
    const std::size_t count = page.entries.size();
    // With 5 entries, 2 move to the new page and 3 stay. If the new one was added at the end of a
    // leaf, keep_from is 4: the old entries move together and the new one starts the right page
    // alone, so ascending keys leave full pages behind.
    std::size_t keep_from = count / 2;
    if (!node && inserted_at == count - 1) keep_from = count - 1;  // appending: leave the full page full
    // True if both sides are non-empty and within kEntryArea. For a node the moved side still
    // counts the entry that later goes up, so the lower page ends up smaller than tested.
    const auto fits = [&](std::size_t from) {
        std::size_t upper = 0;
        for (std::size_t i = from; i < count; ++i) upper += page.entries[i].size();
        return from > 0 && from < count && upper <= ix::kEntryArea && EntryBytes(page.entries) - upper <= ix::kEntryArea;
    };
    if (!fits(keep_from)) {
        // Only pages that were prefix-compressed get here: split where both halves fit.
        keep_from = 1;
        while (keep_from < count && !fits(keep_from)) ++keep_from;
        // No split point works, for example when a single entry is longer than the area. This page
        // has not been written and no page has been allocated for it yet.
        if (keep_from == count) return TooFullUncompressed();
    }
    BASE_ASSIGN_OR_RETURN(auto new_page, NewIndexPage(ctx));
    IndexPage lower;
    lower.type = page.type;
    lower.owner = page.owner;
    lower.level = page.level;
    lower.prev = page.prev;
    lower.next = path[depth];
    Bytes separator;
    if (node) {
        // The last moved entry's child becomes the lower node's tail; its copy of the
        // greatest entry goes up as the separator.
        lower.entries.assign(page.entries.begin(), page.entries.begin() + static_cast<std::ptrdiff_t>(keep_from));
        // A copy, because both its child and its sort part are read after the pop. If it was the
        // sole moved entry, the lower node is left with just a tail, which Descend and
        // ReadLeafEntries both handle.
        const Bytes last = lower.entries.back();
        lower.entries.pop_back();
        lower.tail = ChildOf(last);
        separator = NodeEntry(SortPart(last, true), new_page);
    } else {
        lower.entries.assign(page.entries.begin(), page.entries.begin() + static_cast<std::ptrdiff_t>(keep_from));
        // The greatest lower entry stays in its leaf and is copied upwards, row id included, so
        // equal keys that span two leaves are still told apart.
        separator = NodeEntry(ByteView(lower.entries.back()), new_page);
    }
    page.entries.erase(page.entries.begin(), page.entries.begin() + static_cast<std::ptrdiff_t>(keep_from));
    // Has to come before page.prev is overwritten, as it needs the old left neighbour. The chain
    // then runs old neighbour, new page, this page; the right neighbour's back link stays correct
    // because this page kept its number.
    BASE_RETURN_IF_ERROR(SetLink(ctx.pager, page.prev, ix::kNextPage, new_page));
    page.prev = new_page;
    BASE_RETURN_IF_ERROR(StoreIndexPage(ctx.pager, new_page, lower));
    BASE_RETURN_IF_ERROR(StoreIndexPage(ctx.pager, path[depth], page));

    if (depth > 0) return InsertAt(ctx, path, depth - 1, std::move(separator));

    // The root split: a new root above both.
    BASE_ASSIGN_OR_RETURN(auto root, NewIndexPage(ctx));
    IndexPage top;
    top.type = layout::kPageTypeIndexNode;
    top.owner = page.owner;
    top.level = static_cast<std::uint8_t>(page.level + 1);
    // The old root keeps the upper part and so becomes the tail. If root 5 splits off page 9, the
    // new root has one entry leading to 9 and the tail 5.
    top.tail = path[0];
    top.entries.push_back(std::move(separator));
    BASE_RETURN_IF_ERROR(StoreIndexPage(ctx.pager, root, top));
    // The table definition is pointed at the new root last, once that page and both halves are
    // stored.
    Bytes pointer(4);
    PutU32(pointer, 0, root);
    return PatchTableDef(ctx.pager, ctx.table_page,
                         RealIndexBlockOffset(ctx.def, ctx.real_index) + layout::tdef::kRealIndexRoot, pointer);
}

}  // namespace

// Returns entries written out whole, with the shared prefix joined to each, so they can be
// reordered or moved to another page without regard to the first entry.
base::Result<IndexPage> DecodeIndexPage(ByteView page) {
    if (page.size() != layout::kPageSize) return base::Status::Corrupt("index page of wrong size");
    IndexPage out;
    out.type = page.u8(layout::kPageTypeOffset);
    if (out.type != layout::kPageTypeIndexLeaf && out.type != layout::kPageTypeIndexNode) {
        return base::Status::Corrupt("not an index page");
    }
    out.owner = page.u32(ix::kOwner);
    out.prev = page.u32(ix::kPrevPage);
    out.next = page.u32(ix::kNextPage);
    out.tail = page.u32(ix::kTailPage);
    out.level = page.u8(ix::kLevel);
    BASE_RETURN_IF_ERROR(ForEachEntry(page, [&](const EntryView& e) {
        Bytes entry;
        entry.reserve(e.size());
        AppendBytes(entry, e.prefix);
        AppendBytes(entry, e.own);
        out.entries.push_back(std::move(entry));
        return true;
    }));
    return out;
}

// Returns false with the page untouched if the entries do not fit. The entries must already be in
// sort order, as they are written in the order given.
bool EncodeIndexPage(const IndexPage& index, std::span<std::uint8_t> page) {
    if (EntryBytes(index.entries) > ix::kEntryArea) return false;
    // Clears the bitmap, into which the loop below only sets bits, and leaves the prefix length at
    // 0, which tells readers that entries are whole.
    std::memset(page.data(), 0, page.size());
    page[layout::kPageTypeOffset] = index.type;
    page[layout::kPageMarkerOffset] = layout::kPageMarker;
    PutU32(page, ix::kOwner, index.owner);
    PutU32(page, ix::kPrevPage, index.prev);
    PutU32(page, ix::kNextPage, index.next);
    PutU32(page, ix::kTailPage, index.tail);
    page[ix::kLevel] = index.level;
    std::size_t at = 0;
    for (const auto& e : index.entries) {
        std::memcpy(page.data() + ix::kEntries + at, e.data(), e.size());
        at += e.size();
        // Marks the end of the entry, so `at` is advanced first. After entries of 10 and 12 bytes,
        // bit 2 of map byte 1 and bit 6 of map byte 2 are set.
        page[ix::kEntryBitmap + at / 8] |= static_cast<std::uint8_t>(1u << (at % 8));
    }
    PutU16(page, ix::kFreeSpace, static_cast<std::uint16_t>(ix::kEntryArea - at));
    return true;
}

// Appends the low 24 bits of the page number high byte first, then the row: page 258, row 3 gives
// 00 01 02 03. Byte order thus sorts equal keys by page and then by row.
Bytes MakeLeafEntry(ByteView key, RowId row) {
    Bytes e = key.copy();
    e.push_back(static_cast<std::uint8_t>(row.page >> 16));
    e.push_back(static_cast<std::uint8_t>(row.page >> 8));
    e.push_back(static_cast<std::uint8_t>(row.page));
    e.push_back(row.row);
    return e;
}

base::Result<std::vector<Bytes>> ReadLeafEntries(Pager& pager, std::uint32_t root) {
    std::uint32_t current = root;
    std::set<std::uint32_t> visited;
    // Down the left edge.
    while (true) {
        if (!visited.insert(current).second || visited.size() > kMaxDepth) return base::Status::Corrupt("index tree loops");
        BASE_ASSIGN_OR_RETURN(auto page, LoadIndexPage(pager, current));
        if (!IsNode(page.type)) break;
        // A node without entries still has its tail as its one child.
        current = page.entries.empty() ? page.tail : ChildOf(page.entries.front());
        if (current == 0) return base::Status::Corrupt("index node without children");
    }
    std::vector<Bytes> entries;
    // The chain walk begins at the leaf the descent just ended on, which would otherwise count as
    // already visited.
    visited.clear();
    while (current != 0) {
        if (!visited.insert(current).second || visited.size() > pager.pageCount()) {
            return base::Status::Corrupt("index leaf chain loops");
        }
        BASE_ASSIGN_OR_RETURN(auto page, LoadIndexPage(pager, current));
        if (IsNode(page.type)) return base::Status::Corrupt("index leaf chain reaches a node");
        for (auto& e : page.entries) entries.push_back(std::move(e));
        current = page.next;
    }
    return entries;
}

// Adds the entry for a row and returns false if the leaf it goes to already holds the same key for
// another row, otherwise true. Other leaves are not consulted for that answer. A repeat of the
// same key and row is refused before anything is written.
base::Result<bool> IndexInsert(const IndexWriteContext& ctx, ByteView key, RowId row) {
    const Bytes entry = MakeLeafEntry(key, row);
    std::vector<std::uint32_t> path;
    BASE_RETURN_IF_ERROR(Descend(ctx.pager, ctx.def.real_indexes[ctx.real_index].root_page, entry, path));
    BASE_ASSIGN_OR_RETURN(const ByteView leaf, ctx.pager.page(path.back()));
    bool is_new = true;
    bool held = false;
    BASE_RETURN_IF_ERROR(ForEachEntry(leaf, [&](const EntryView& e) {
        // Row ids have a fixed size, so an entry of another length has a different key.
        if (e.size() != entry.size()) return true;
        held = Compare(e, e.size(), entry) == 0;
        if (Compare(e, e.size() - ix::kRowIdSize, ByteView(entry.data(), entry.size() - ix::kRowIdSize)) == 0) {
            is_new = false;
        }
        return !held;
    }));
    if (held) return base::Status::Corrupt("index already holds this row");
    BASE_RETURN_IF_ERROR(InsertAt(ctx, path, path.size() - 1, entry));
    return is_new;
}

// Looks for the first entry at or after the key with the lowest row id; that one entry decides the
// answer.
base::Result<bool> IndexHasKey(Pager& pager, std::uint32_t root, ByteView key) {
    // The smallest entry with this key sorts at or after key + row id 0.
    const Bytes target = MakeLeafEntry(key, RowId{0, 0});
    std::vector<std::uint32_t> path;
    BASE_RETURN_IF_ERROR(Descend(pager, root, target, path));
    std::uint32_t current = path.back();
    std::set<std::uint32_t> visited{current};
    while (true) {
        BASE_ASSIGN_OR_RETURN(const ByteView leaf, IndexPageView(pager, current));
        std::optional<bool> found;
        BASE_RETURN_IF_ERROR(ForEachEntry(leaf, [&](const EntryView& e) {
            if (Compare(e, e.size(), target) < 0) return true;
            found = e.size() == target.size() && Compare(e, e.size() - ix::kRowIdSize, key) == 0;
            return false;
        }));
        // Unset means that each entry of this leaf sorts below the target, or that the leaf is
        // empty. That happens after removals, since IndexRemove leaves the bounds in the nodes as
        // they were.
        if (found) return *found;
        // Past this leaf's last entry: the next leaf holds the next greater entries.
        const std::uint32_t next = leaf.u32(ix::kNextPage);
        if (next == 0 || !visited.insert(next).second || visited.size() > pager.pageCount()) return false;
        current = next;
    }
}

// Takes the entry out of its leaf and touches no other page. An emptied leaf stays in the tree and
// chain, and the bounds above remain valid upper limits. The leaf is written back without prefix
// compression, so even a removal can be refused as too full.
base::Status IndexRemove(const IndexWriteContext& ctx, ByteView key, RowId row) {
    const Bytes entry = MakeLeafEntry(key, row);
    std::vector<std::uint32_t> path;
    BASE_RETURN_IF_ERROR(Descend(ctx.pager, ctx.def.real_indexes[ctx.real_index].root_page, entry, path));
    BASE_ASSIGN_OR_RETURN(IndexPage leaf, LoadIndexPage(ctx.pager, path.back()));
    auto it = std::find_if(leaf.entries.begin(), leaf.entries.end(), [&](const Bytes& e) { return Equal(e, entry); });
    if (it == leaf.entries.end()) return base::Status::Corrupt("index lacks the entry of a row");
    leaf.entries.erase(it);
    return StoreIndexPage(ctx.pager, path.back(), leaf);
}

}  // namespace jet
