/*
 * Reads the rows of the relationships table and joins them into whole relationships.
 * ReadRelationships finds the columns it needs by name, scans the rows into a map keyed by
 * relationship name and column position, and then checks each group before turning it into one
 * Relationship. The grouping makes the result independent of the order in which the rows are
 * stored. The small flag methods interpret the bits kept in Relationship::flags.
 */
#include "jet/table/relationships.h"

#include <map>

#include "base/utf8.h"
#include "jet/format/layout.h"

namespace jet {
namespace {

namespace rel = layout::relationship;

// These values index both kFieldNames and the values passed to the scan's visitor, since the
// columns are requested in the order of kFieldNames. The two lists must change together.
enum Field { kName, kFlags, kCount, kPosition, kChild, kChildColumn, kParent, kParentColumn, kFieldCount };

constexpr const char* kFieldNames[kFieldCount] = {"szRelationship", "grbit",     "ccolumn",           "icolumn",
                                                  "szObject",       "szColumn",  "szReferencedObject", "szReferencedColumn"};

// What one row says besides its name and position. The members are filled by position in the
// visitor below, so their order matters.
struct Pair {
    std::int64_t count = 0;
    std::u16string child, child_column, parent, parent_column;
    std::int64_t flags = 0;
};

}  // namespace

// The stored bit is a negative one: flags of 0 mean an enforced relationship.
bool Relationship::enforced() const noexcept { return (flags & rel::kFlagNotEnforced) == 0; }
bool Relationship::cascadesUpdates() const noexcept { return (flags & rel::kFlagCascadeUpdates) != 0; }
bool Relationship::cascadesDeletes() const noexcept { return (flags & rel::kFlagCascadeDeletes) != 0; }
bool Relationship::cascadesToNull() const noexcept { return (flags & rel::kFlagCascadeToNull) != 0; }

base::Result<std::vector<Relationship>> ReadRelationships(TableAccess& relationships) {
    RowRequest request;
    const auto& columns = relationships.columns();
    for (const char* name : kFieldNames) {
        std::size_t i = 0;
        while (i < columns.size() && columns[i].name != name) ++i;
        if (i == columns.size()) return base::Status::Corrupt(std::string("MSysRelationships lacks ") + name);
        request.columns.push_back(i);
    }
    // Rows by relationship name, then by the position of their column pair.
    std::map<std::u16string, std::map<std::int64_t, Pair>> found;
    std::string damaged;
    BASE_RETURN_IF_ERROR(relationships.scan(request, [&](RowId, const std::vector<Value>& v) {
        const auto* name = std::get_if<std::u16string>(&v[kName]);
        const auto* flags = std::get_if<std::int64_t>(&v[kFlags]);
        const auto* count = std::get_if<std::int64_t>(&v[kCount]);
        const auto* position = std::get_if<std::int64_t>(&v[kPosition]);
        const std::u16string* texts[] = {std::get_if<std::u16string>(&v[kChild]), std::get_if<std::u16string>(&v[kChildColumn]),
                                         std::get_if<std::u16string>(&v[kParent]),
                                         std::get_if<std::u16string>(&v[kParentColumn])};
        const bool whole = name && flags && count && position && texts[0] && texts[1] && texts[2] && texts[3];
        // emplace adds nothing when the position is already taken, so a repeated position stops
        // the scan just as a missing or wrongly typed field does.
        if (!whole || !found[*name].emplace(*position, Pair{*count, *texts[0], *texts[1], *texts[2], *texts[3], *flags}).second) {
            damaged = name ? base::utf8::FromUtf16(*name) : "without a name";
            return false;
        }
        return true;
    }));
    if (!damaged.empty()) return base::Status::Corrupt("relationship " + damaged + " is damaged");
    std::vector<Relationship> out;
    for (const auto& [name, pairs] : found) {
        Relationship r;
        r.name = base::utf8::FromUtf16(name);
        // A group is created only together with its first pair, so begin() is valid here. The
        // map's order makes this the pair with the lowest position.
        const Pair& first = pairs.begin()->second;
        r.flags = static_cast<std::uint32_t>(first.flags);
        r.child_table = first.child;
        r.parent_table = first.parent;
        std::int64_t expected = 0;
        for (const auto& [position, pair] : pairs) {
            // Positions must run 0, 1, 2 without a gap and each row must state the full number of
            // pairs. Positions 0 and 2 fail at the second row, where 1 is expected; positions 0
            // and 1 with a count of 3 fail because only two rows exist.
            if (position != expected++ || pair.count != static_cast<std::int64_t>(pairs.size()) ||
                pair.child != r.child_table || pair.parent != r.parent_table) {
                return base::Status::Corrupt("relationship " + r.name + " is damaged");
            }
            r.child_columns.push_back(pair.child_column);
            r.parent_columns.push_back(pair.parent_column);
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace jet
