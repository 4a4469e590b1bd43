// Table's keeping of the rules a file declares: column rules and defaults, and the
// relationships between tables. Nothing here writes before every check of the change
// has passed, except the cascades, which run inside the same statement.
#include "jet/table/table_rules.h"

#include <algorithm>

#include "base/utf8.h"
#include "jet/format/layout.h"
#include "jet/table/index_key.h"
#include "jet/table/table.h"

namespace jet {
namespace {

// Maps only a to z onto capitals, 'a' (97) to 'A' (65). Other bytes come back unchanged, those of
// a multi-byte UTF-8 letter included, so "é" and "É" remain different names.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// The sizes are compared first because std::equal with three iterators takes b's length for
// granted and would read past the end of a shorter b.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

// The positions come back in the order of `names`. Callers rely on that: the k-th child column is
// paired with the k-th parent column only by standing at the same place in the encoded key. The
// first name that is not found ends the lookup with its error.
base::Result<std::vector<std::size_t>> ColumnIndexes(const std::vector<ColumnInfo>& columns,
                                                     const std::vector<std::u16string>& names,
                                                     const Relationship& relationship) {
    std::vector<std::size_t> indexes;
    for (const auto& name : names) {
        BASE_ASSIGN_OR_RETURN(const std::size_t i, ColumnIndexOf(columns, name, relationship));
        indexes.push_back(i);
    }
    return indexes;
}

// `columns` holds positions in `values`. One Null is enough, so a two-column key of (1, Null)
// counts as Null as a whole.
bool AnyNull(const std::vector<Value>& values, const std::vector<std::size_t>& columns) {
    return std::any_of(columns.begin(), columns.end(), [&](std::size_t i) { return IsNull(values[i]); });
}

// Two keys are the same where Jet's index would hold the same bytes for them (so
// texts compare without regard to case).
base::Result<Bytes> KeyOfColumns(const TableDef& def, const std::vector<std::size_t>& columns,
                                 const std::vector<Value>& values) {
    // Callers pass positions in the row, while an index names its columns by id. byId() gives the
    // order that rows are decoded in, so position i means the same column in `all` and in
    // `values`.
    const auto all = def.byId();
    RealIndexDef index;
    // All columns are taken as ascending, on both sides of a relationship. Keys built from two
    // different tables can be compared byte for byte only if their directions agree.
    for (const std::size_t i : columns) index.columns.push_back({all[i]->id, layout::tdef::kIndexColumnAscending});
    return EncodeIndexKey(def, index, values);
}

// The rows of `table` whose `columns` have `key`; the first only when `first_only`.
base::Result<std::vector<RowId>> RowsWithKey(Table& table, const std::vector<std::size_t>& columns, const Bytes& key,
                                             bool first_only) {
    BASE_ASSIGN_OR_RETURN(const auto held, table.sharedDefinition());
    const TableDef& def = *held;
    std::vector<RowId> rows;
    // The scan returns just the key columns, but the key encoder takes a row indexed by table
    // position. This buffer has the full width: for columns {2, 0}, values[0] goes to full[2] and
    // values[1] to full[0]. The other places stay Null, and no key column reads them.
    std::vector<Value> full(table.columns().size());
    // The callback can only say whether to go on, so an encoding error is parked here and returned
    // after the scan.
    base::Status failed;
    BASE_RETURN_IF_ERROR(table.scan(RowRequest{columns, std::nullopt}, [&](RowId id, const std::vector<Value>& values) {
        for (std::size_t k = 0; k < columns.size(); ++k) full[columns[k]] = values[k];
        auto row_key = KeyOfColumns(def, columns, full);
        if (!row_key.ok()) {
            failed = row_key.status();
            return false;
        }
        if (row_key.value() == key) rows.push_back(id);
        // False ends the scan. With `first_only` that happens at the first match; otherwise the
        // whole table is read, since no index is used to find the rows.
        return !(first_only && !rows.empty());
    }));
    // A scan stopped by the callback does not itself report the encoding error, so without this
    // line a partial list of rows would pass for a complete one.
    BASE_RETURN_IF_ERROR(failed);
    return rows;
}

// The mere presence of a table rule refuses the write, whatever the row holds, because the rule
// cannot be evaluated. Inserts and updates ask this first; removals do not, as they leave no new
// row to validate.
base::Status CheckTableValidation(const TableRules& rules) {
    if (!rules.validation_rule) return base::Status::Ok();
    return base::Status::Unsupported("table " + rules.name + " has the validation rule " +
                                     base::utf8::FromUtf16(*rules.validation_rule) +
                                     ", which this engine cannot evaluate");
}

std::string Names(const std::vector<std::u16string>& names) {
    std::string out;
    for (const auto& name : names) out += (out.empty() ? "" : ", ") + base::utf8::FromUtf16(name);
    return out;
}

}  // namespace

// Relationships hold names in UTF-16 and ColumnInfo in UTF-8, so the name is converted once before
// the loop. Upper and lower case ASCII letters match, and the first match wins.
base::Result<std::size_t> ColumnIndexOf(const std::vector<ColumnInfo>& columns, std::u16string_view name,
                                        const Relationship& relationship) {
    const std::string utf8 = base::utf8::FromUtf16(name);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (SameName(columns[i].name, utf8)) return i;
    }
    return base::Status::Corrupt("relationship " + relationship.name + " names a column " + utf8 +
                                 " its table does not have");
}

bool IsGuidAutoNumber(const ColumnDef& column) {
    return column.type_code == layout::type::kGuid && (column.flags & layout::tdef::kFlagGuidAutoNumber) != 0;
}

// `given` has one entry per column, in the order of columns_, rules.columns and byId(). An empty
// entry is a column the statement left out; an entry holding Null was set to Null on purpose and
// gets no default. The returned copy has the defaults filled in, and columns left out without a
// default stay empty in it.
base::Result<std::vector<std::optional<Value>>> Table::keepInsertRules(const TableRules& rules,
                                                                      const std::vector<std::optional<Value>>& given) {
    BASE_RETURN_IF_ERROR(CheckTableValidation(rules));
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    const auto defs = def.byId();
    std::vector<std::optional<Value>> values = given;
    std::vector<Value> full(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ColumnRule& rule = rules.columns[i];
        // The engine numbers these itself.
        if (!values[i] && (defs[i]->autoNumber() || IsGuidAutoNumber(*defs[i]))) continue;
        if (!values[i] && rule.default_value) {
            auto value = EvaluateDefault(columns_[i], *rule.default_value);
            if (!value.ok()) return value.status().within("table " + rules.name);
            values[i] = std::move(value).value();
        }
        // A column left out with no default is checked as Null, which is how a required column
        // that the insert does not mention gets refused.
        full[i] = values[i].value_or(Value{});
        BASE_RETURN_IF_ERROR(CheckColumnRule(rules.name, columns_[i], rule, full[i]));
    }
    // This waits until the loop has filled `full`, because a default may supply part of a child
    // key. Relationships where this table is the parent need no check: a new row takes no key away
    // from any child.
    for (const Relationship& r : rules.as_child) {
        if (r.enforced()) BASE_RETURN_IF_ERROR(checkHasParent(r, rules, full));
    }
    return values;
}

base::Status Table::checkHasParent(const Relationship& r, const TableRules& rules, const std::vector<Value>& values) {
    BASE_ASSIGN_OR_RETURN(const auto child_columns, ColumnIndexes(columns_, r.child_columns, r));
    // A key with a Null refers to nothing.
    if (AnyNull(values, child_columns)) return base::Status::Ok();
    BASE_ASSIGN_OR_RETURN(Table* parent, declared_->tableNamed(r.parent_table));
    BASE_ASSIGN_OR_RETURN(const auto parent_columns, ColumnIndexes(parent->columns(), r.parent_columns, r));
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    // The key is encoded from this table's definition, and the parent's rows from the parent's.
    // One match proves that the parent exists, so the scan may stop there.
    BASE_ASSIGN_OR_RETURN(const Bytes key, KeyOfColumns(def, child_columns, values));
    BASE_ASSIGN_OR_RETURN(const auto rows, RowsWithKey(*parent, parent_columns, key, true));
    if (!rows.empty()) return base::Status::Ok();
    return base::Status::InvalidArgument("relationship " + r.name + ": table " + base::utf8::FromUtf16(r.parent_table) +
                                         " has no row whose " + Names(r.parent_columns) + " match " +
                                         Names(r.child_columns) + " of this row of " + rules.name);
}

// Finds the child rows that hold the parent key in `values`, without changing them. A parent key
// with a Null has no children, so `rows` stays empty. The result keeps a pointer to `r`, so the
// rules must outlive it.
base::Result<Table::Cascade> Table::childrenOf(const Relationship& r, const std::vector<Value>& values) {
    BASE_ASSIGN_OR_RETURN(Table* child, declared_->tableNamed(r.child_table));
    BASE_ASSIGN_OR_RETURN(auto child_columns, ColumnIndexes(child->columns(), r.child_columns, r));
    Cascade cascade{&r, child, std::move(child_columns), {}};
    BASE_ASSIGN_OR_RETURN(const auto parent_columns, ColumnIndexes(columns_, r.parent_columns, r));
    if (AnyNull(values, parent_columns)) return cascade;
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    BASE_ASSIGN_OR_RETURN(const Bytes key, KeyOfColumns(def, parent_columns, values));
    BASE_ASSIGN_OR_RETURN(cascade.rows, RowsWithKey(*child, cascade.child_columns, key, false));
    return cascade;
}

// Checks the change and returns the child rows that have to follow it; moving them is left to the
// caller. `new_values` is filled only when some relationship is enforced, because only then is the
// old row read.
base::Result<std::vector<Table::Cascade>> Table::keepUpdateRules(const TableRules& rules, RowId row,
                                                                const std::vector<std::optional<Value>>& given,
                                                                std::vector<Value>& new_values) {
    BASE_RETURN_IF_ERROR(CheckTableValidation(rules));
    for (std::size_t i = 0; i < given.size(); ++i) {
        // Only assigned columns are checked, so a column rule that cannot be evaluated does not
        // block an update that leaves its column alone.
        if (given[i]) BASE_RETURN_IF_ERROR(CheckColumnRule(rules.name, columns_[i], rules.columns[i], *given[i]));
    }
    const auto enforced = [](const Relationship& r) { return r.enforced(); };
    if (std::none_of(rules.as_child.begin(), rules.as_child.end(), enforced) &&
        std::none_of(rules.as_parent.begin(), rules.as_parent.end(), enforced)) {
        return std::vector<Cascade>{};
    }
    BASE_ASSIGN_OR_RETURN(const std::vector<Value> old_values, read(row));
    new_values = old_values;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (given[i]) new_values[i] = *given[i];
    }
    BASE_ASSIGN_OR_RETURN(const auto held, sharedDefinition());
    const TableDef& def = *held;
    // Compares encoded keys rather than values. A text key changed only in case therefore counts
    // as unchanged, and needs neither a parent lookup nor a cascade.
    const auto key_changed = [&](const std::vector<std::size_t>& columns) -> base::Result<bool> {
        BASE_ASSIGN_OR_RETURN(const Bytes before, KeyOfColumns(def, columns, old_values));
        BASE_ASSIGN_OR_RETURN(const Bytes after, KeyOfColumns(def, columns, new_values));
        return before != after;
    };
    for (const Relationship& r : rules.as_child) {
        if (!r.enforced()) continue;
        BASE_ASSIGN_OR_RETURN(const auto columns, ColumnIndexes(columns_, r.child_columns, r));
        BASE_ASSIGN_OR_RETURN(const bool changed, key_changed(columns));
        if (changed) BASE_RETURN_IF_ERROR(checkHasParent(r, rules, new_values));
    }
    std::vector<Cascade> cascades;
    for (const Relationship& r : rules.as_parent) {
        if (!r.enforced()) continue;
        BASE_ASSIGN_OR_RETURN(const auto columns, ColumnIndexes(columns_, r.parent_columns, r));
        BASE_ASSIGN_OR_RETURN(const bool changed, key_changed(columns));
        if (!changed) continue;
        // The children still hold the key from before the change, so they are looked up by the old
        // values. Looking for the new ones would miss them.
        BASE_ASSIGN_OR_RETURN(Cascade cascade, childrenOf(r, old_values));
        if (cascade.rows.empty()) continue;
        if (!r.cascadesUpdates()) {
            return base::Status::InvalidArgument("relationship " + r.name + ": rows of " +
                                                 base::utf8::FromUtf16(r.child_table) + " still refer to the " +
                                                 Names(r.parent_columns) + " this change of " + rules.name + " would take away");
        }
        cascades.push_back(std::move(cascade));
    }
    return cascades;
}

// The row must still be there when this runs, since its key is read from it. Relationships where
// this table is the child are not consulted: removing a child leaves no reference open.
base::Status Table::keepRemoveRules(const TableRules& rules, RowId row) {
    const auto enforced = [](const Relationship& r) { return r.enforced(); };
    if (std::none_of(rules.as_parent.begin(), rules.as_parent.end(), enforced)) return base::Status::Ok();
    BASE_ASSIGN_OR_RETURN(const std::vector<Value> values, read(row));
    for (const Relationship& r : rules.as_parent) {
        if (!r.enforced()) continue;
        BASE_ASSIGN_OR_RETURN(const Cascade cascade, childrenOf(r, values));
        if (cascade.rows.empty()) continue;
        // Deleting is tested first, so it wins if a relationship declares both cascades. The child
        // rows go through their own table's remove. A later relationship in the loop can still
        // refuse after that, and this method does not put the deleted rows back.
        if (r.cascadesDeletes()) {
            for (const RowId child : cascade.rows) BASE_RETURN_IF_ERROR(cascade.child->remove(child));
        } else if (r.cascadesToNull()) {
            return base::Status::Unsupported("relationship " + r.name + " sets to Null the " + Names(r.child_columns) +
                                             " of rows of " + base::utf8::FromUtf16(r.child_table) +
                                             " that refer to a deleted row; this engine does not do that");
        } else {
            return base::Status::InvalidArgument("relationship " + r.name + ": rows of " +
                                                 base::utf8::FromUtf16(r.child_table) + " still refer to this row of " +
                                                 rules.name);
        }
    }
    return base::Status::Ok();
}

}  // namespace jet
