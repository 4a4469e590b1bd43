/*
 * Keeps tables as vectors of rows and makes their changes undoable one statement at a time. A
 * write first asks the database for leave, which checks that a statement is running and counts
 * down to an injected failure; the table then checks its arguments, logs how to undo the change
 * and applies it. Beginning, committing or abandoning a statement goes to every table, since each
 * holds its own undo log. Removed rows stay as dead slots, so a RowId computed from a slot's index
 * keeps its meaning.
 */
#include "jet/testing/mem_database.h"

#include <algorithm>

#include "jet/format/names.h"

namespace jet::testing {
namespace {

std::string Lower(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

// RowIds as a file would have them: several rows to a page.
constexpr std::uint32_t kRowsPerPage = 16;
// Pages count from 1 and rows from 0: index 35 gives page 3, row 3, and IndexOf turns that back
// into 2 * 16 + 3 = 35.
RowId RowIdOf(std::size_t index) {
    return {static_cast<std::uint32_t>(index / kRowsPerPage + 1), static_cast<std::uint8_t>(index % kRowsPerPage)};
}
std::size_t IndexOf(RowId row) { return (row.page - 1) * std::size_t{kRowsPerPage} + row.row; }

// The column as a file built from the schema reports it.
ColumnInfo ColumnInfoOf(const ColumnSchema& c) {
    std::uint16_t length = 0;
    switch (c.type) {
        // A text or binary column with no stated length gets 255; types that fall to the default
        // report 0.
        case ColumnType::Text: case ColumnType::Binary: length = c.max_length == 0 ? 255 : c.max_length; break;
        case ColumnType::Byte: length = 1; break;
        case ColumnType::Integer: length = 2; break;
        case ColumnType::Long: case ColumnType::Single: length = 4; break;
        case ColumnType::Currency: case ColumnType::Double: case ColumnType::DateTime: length = 8; break;
        default: break;
    }
    return {c.name, c.type, length, c.auto_number};
}

}  // namespace

MemTable::MemTable(MemDatabase& database, std::vector<ColumnInfo> columns)
    : database_(database), columns_(std::move(columns)) {}

base::Status MemTable::scan(const RowRequest& request, const RowVisitor& visit) {
    BASE_RETURN_IF_ERROR(request.checkAgainst(columns_.size()));
    std::vector<Value> values(request.columns.size());
    // The size is read again on each pass, so rows a visitor appends to this table are visited
    // too. The visitor gets the same vector each time, overwritten for the next row, and must copy
    // what it wants to keep.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        // Liveness is tested first because a removed row has no values to index. The test reads
        // the stored row, so its column need not be among those requested.
        if (!row.live || (request.test && !request.test->accepts(row.values[request.test->column]))) continue;
        for (std::size_t j = 0; j < values.size(); ++j) values[j] = row.values[request.columns[j]];
        if (!visit(RowIdOf(i), values)) break;
    }
    return base::Status::Ok();
}

// Absent and null values pass for any column, AutoNumber included. Only Text, Memo and Long have
// their value's type checked; a Text length counts UTF-16 units, and a maximum of 0 means no
// limit.
base::Status MemTable::checkValues(const std::vector<std::optional<Value>>& values) const {
    if (values.size() != columns_.size()) return base::Status::InvalidArgument("wrong number of values");
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i] || IsNull(*values[i])) continue;
        const ColumnInfo& column = columns_[i];
        if (column.auto_number) return base::Status::InvalidArgument("AutoNumber column " + column.name + " is written");
        const Value& value = *values[i];
        if (column.type == ColumnType::Text || column.type == ColumnType::Memo) {
            const auto* text = std::get_if<std::u16string>(&value);
            if (!text) return base::Status::InvalidArgument("column " + column.name + " takes text");
            if (column.type == ColumnType::Text && column.max_length != 0 && text->size() > column.max_length) {
                return base::Status::InvalidArgument("text too long for column " + column.name);
            }
        } else if (column.type == ColumnType::Long && !std::holds_alternative<std::int64_t>(value)) {
            return base::Status::InvalidArgument("column " + column.name + " takes an integer");
        }
    }
    return base::Status::Ok();
}

MemTable::Row* MemTable::find(RowId row) {
    const std::size_t index = IndexOf(row);
    // Without the row check, page 1 row 16 would pass for page 2 row 0. For page 0 the index has
    // wrapped around, so that page is refused by itself.
    if (row.page == 0 || row.row >= kRowsPerPage || index >= rows_.size() || !rows_[index].live) return nullptr;
    return &rows_[index];
}

base::Status MemTable::insert(const std::vector<std::optional<Value>>& values) {
    // Leave is asked before the values are checked, so a write with bad values still uses up one
    // count of failWrite.
    BASE_RETURN_IF_ERROR(database_.beforeWrite());
    BASE_RETURN_IF_ERROR(checkValues(values));
    Row row;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (columns_[i].auto_number) {
            row.values.emplace_back(next_auto_number_++);
        } else {
            row.values.push_back(values[i].value_or(Value{}));
        }
    }
    // The index is the slot about to be filled; no saved row tells abandon to drop it.
    undo_.push_back({rows_.size(), std::nullopt});
    rows_.push_back(std::move(row));
    return base::Status::Ok();
}

base::Status MemTable::update(RowId row, const std::vector<std::optional<Value>>& values) {
    BASE_RETURN_IF_ERROR(database_.beforeWrite());
    BASE_RETURN_IF_ERROR(checkValues(values));
    Row* target = find(row);
    if (!target) return base::Status::NotFound("no such row");
    // The whole row is saved on every update, even if this statement has changed or inserted it
    // before.
    undo_.push_back({IndexOf(row), *target});
    for (std::size_t i = 0; i < values.size(); ++i) {
        // An absent value leaves the column as it was, while a present null replaces it.
        if (values[i]) target->values[i] = *values[i];
    }
    return base::Status::Ok();
}

base::Status MemTable::remove(RowId row) {
    BASE_RETURN_IF_ERROR(database_.beforeWrite());
    Row* target = find(row);
    if (!target) return base::Status::NotFound("no such row");
    undo_.push_back({IndexOf(row), *target});
    // The slot is kept, since erasing it would shift the RowIds of all later rows.
    target->live = false;
    target->values.clear();
    return base::Status::Ok();
}

std::vector<std::vector<Value>> MemTable::rows() const {
    std::vector<std::vector<Value>> live;
    for (const Row& row : rows_) {
        if (row.live) live.push_back(row.values);
    }
    return live;
}

void MemTable::begin() {
    undo_.clear();
    auto_number_at_begin_ = next_auto_number_;
}

void MemTable::commit() { undo_.clear(); }

void MemTable::abandon() {
    // Newest first: a row inserted and then updated is restored and then dropped, and a row
    // updated twice ends with its oldest copy. This order also ensures that the row to drop is the
    // last one.
    for (auto undo = undo_.rbegin(); undo != undo_.rend(); ++undo) {
        if (undo->before) {
            rows_[undo->index] = std::move(*undo->before);
        } else {
            rows_.pop_back();
        }
    }
    undo_.clear();
    // Numbers used by the abandoned statement will be given out again.
    next_auto_number_ = auto_number_at_begin_;
}

MemTable& MemDatabase::addTable(std::string name, std::vector<ColumnInfo> columns) {
    // Names differing only in ASCII case share a slot, so adding one again destroys the earlier
    // table and leaves pointers to it dangling.
    auto& slot = tables_[Lower(name)];
    slot = std::make_unique<MemTable>(*this, std::move(columns));
    return *slot;
}

void MemDatabase::addTables(const DatabaseSchema& schema) {
    for (const TableSchema& table : schema) {
        std::vector<ColumnInfo> columns;
        for (const ColumnSchema& c : table.columns) columns.push_back(ColumnInfoOf(c));
        addTable(table.name, std::move(columns));
    }
}

base::Result<TableAccess*> MemDatabase::table(std::string_view name) {
    const auto found = tables_.find(Lower(name));
    if (found == tables_.end()) return base::Status::NotFound("no table " + std::string(name));
    return static_cast<TableAccess*>(found->second.get());
}

base::Status MemDatabase::beginStatement() {
    if (in_statement_) return base::Status::Busy("a statement is already running");
    in_statement_ = true;
    ++begun_;
    for (auto& [name, table] : tables_) table->begin();
    return base::Status::Ok();
}

base::Status MemDatabase::commitStatement() {
    if (!in_statement_) return base::Status::InvalidArgument("no statement to commit");
    // An injected failure is used up but leaves the statement open with its undo logs intact, so
    // the caller must still abandon it or commit again.
    if (fail_commit_) {
        fail_commit_ = false;
        return base::Status::IoError("injected commit failure");
    }
    in_statement_ = false;
    for (auto& [name, table] : tables_) table->commit();
    return base::Status::Ok();
}

void MemDatabase::abandonStatement() {
    // Abandoning with no statement running does nothing and is not counted.
    if (!in_statement_) return;
    in_statement_ = false;
    ++abandoned_;
    for (auto& [name, table] : tables_) table->abandon();
}

base::Status MemDatabase::beforeWrite() {
    if (!in_statement_) return base::Status::InvalidArgument("write outside a statement");
    // After failWrite(3) two writes pass and the third fails; the count then rests at 0, which
    // means no failure is due. Writes outside a statement are refused above without being counted.
    if (writes_until_failure_ > 0 && --writes_until_failure_ == 0) return base::Status::IoError("injected write failure");
    return base::Status::Ok();
}

namespace {

// Holds no state of its own, so a statement begun through one handle makes a begin through another
// return Busy. The target must outlive it.
class ForwardingDatabase final : public DatabaseAccess {
public:
    explicit ForwardingDatabase(DatabaseAccess& target) : target_(target) {}
    base::Result<TableAccess*> table(std::string_view name) override { return target_.table(name); }
    base::Status beginStatement() override { return target_.beginStatement(); }
    base::Status commitStatement() override { return target_.commitStatement(); }
    void abandonStatement() override { target_.abandonStatement(); }

private:
    DatabaseAccess& target_;
};

}  // namespace

std::unique_ptr<DatabaseAccess> MemDatabase::connect() { return std::make_unique<ForwardingDatabase>(*this); }

}  // namespace jet::testing
