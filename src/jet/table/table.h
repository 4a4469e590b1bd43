// One table of an open database: reads its rows and changes them, keeping the
// table's usage maps, row count, AutoNumber counter and indexes in step. Every call
// takes the definition as its pages stand (parsed again only when they changed), so
// an abandoned statement never leaves stale counters behind.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "jet/table/declared_rules.h"
#include "jet/table/long_value.h"
#include "jet/storage/pager.h"
#include "jet/table/row.h"
#include "jet/table/table_access.h"
#include "jet/table/table_def.h"

namespace jet {

class Table final : public TableAccess {
public:
    Table(Pager& pager, std::uint32_t global_free_map, std::uint32_t tdef_page, std::vector<ColumnInfo> columns);

    [[nodiscard]] static base::Result<std::unique_ptr<Table>> Load(Pager& pager, std::uint32_t global_free_map,
                                                                   std::uint32_t tdef_page);

    std::uint32_t page() const noexcept { return page_; }
    // From now on writes also keep the rules `rules` declares for this table.
    void keepRules(DeclaredRules* rules) noexcept { declared_ = rules; }
    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    // The definition as its pages stand now.
    [[nodiscard]] base::Result<TableDef> definition();
    // The same without a copy: parsed again only when the definition's bytes changed
    // since the last call (writes patch its counters and index roots). The caller
    // keeps what it holds; a later call may hand out a newer one.
    [[nodiscard]] base::Result<std::shared_ptr<const TableDef>> sharedDefinition();

    using TableAccess::scan;
    base::Status scan(const RowRequest& request, const RowVisitor& visit) override;
    base::Status insert(const std::vector<std::optional<Value>>& values) override;
    base::Status update(RowId row, const std::vector<std::optional<Value>>& values) override;
    base::Status remove(RowId row) override;

    // The values of one live row, in columns() order.
    [[nodiscard]] base::Result<std::vector<Value>> read(RowId row);
    base::Result<std::vector<Value>> readRow(RowId row, const std::vector<std::size_t>& columns) override;

    // Inserts and reports where the row went.
    [[nodiscard]] base::Result<RowId> insertRow(const std::vector<std::optional<Value>>& values);

private:
    struct Located {
        RowId home;         // the row id: the original slot
        RowId data;         // where the bytes are (differs for moved rows)
        bool moved = false;
        ByteView bytes;
    };
    // A row as it stood before an update. `bytes` is a copy, as the update may rewrite
    // its page; `fields` point into `bytes`.
    struct StoredRow {
        Located at;
        Bytes bytes;
        std::vector<Value> values;
        std::vector<RowField> fields;
    };
    // Each index's key of a row before and after an update.
    struct KeyChanges {
        std::vector<Bytes> before;
        std::vector<Bytes> after;
    };

    [[nodiscard]] static base::Status NotInStatement();

    // The declared rules (table_rules.cpp): defaults and column rules of an insert,
    // column rules of an update, and the relationships around each change. A parent's
    // cascades run after its own change, in the same statement.
    base::Result<std::vector<std::optional<Value>>> keepInsertRules(const TableRules& rules,
                                                                   const std::vector<std::optional<Value>>& given);
    struct Cascade {
        const Relationship* relationship;
        Table* child;
        std::vector<std::size_t> child_columns;
        std::vector<RowId> rows;
    };
    base::Result<std::vector<Cascade>> keepUpdateRules(const TableRules& rules, RowId row,
                                                      const std::vector<std::optional<Value>>& given,
                                                      std::vector<Value>& new_values);
    base::Status keepRemoveRules(const TableRules& rules, RowId row);
    base::Status checkHasParent(const Relationship& relationship, const TableRules& rules,
                                const std::vector<Value>& values);
    // The rows of `child` that refer to `values` (this table's row) through `relationship`.
    base::Result<Cascade> childrenOf(const Relationship& relationship, const std::vector<Value>& values);

    base::Result<RowId> insertPlain(const std::vector<std::optional<Value>>& values);
    base::Status updatePlain(RowId row, const std::vector<std::optional<Value>>& values);
    base::Status removePlain(RowId row);
    // An ignore-nulls index holds no entry for a row whose key columns are all null.
    static bool HasEntry(const RealIndexDef& index, const std::vector<const ColumnDef*>& columns,
                         const std::vector<Value>& values);

    base::Result<Located> locate(const TableDef& def, RowId row);
    base::Result<StoredRow> readStoredRow(const TableDef& def, const std::vector<const ColumnDef*>& columns, RowId row);
    base::Result<KeyChanges> keyChanges(const TableDef& def, const std::vector<Value>& old_values,
                                        const std::vector<Value>& values);
    base::Result<Bytes> assembleUpdatedRow(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                           const StoredRow& old, const std::vector<Value>& values,
                                           const std::vector<std::optional<Value>>& given);
    base::Status rewriteRow(const TableDef& def, const std::vector<const ColumnDef*>& columns, RowId row,
                            const StoredRow& old, Bytes bytes);
    base::Status moveIndexEntries(const TableDef& def, const std::vector<const ColumnDef*>& columns, RowId row,
                                  const std::vector<Value>& old_values, const std::vector<Value>& values,
                                  const KeyChanges& keys);
    base::Result<RowId> placeRow(const TableDef& def, ByteView row, std::uint16_t flags);
    base::Result<std::vector<Value>> decode(const TableDef& def, ByteView row);
    // Only `columns`, in their order.
    base::Result<std::vector<Value>> decode(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                            ByteView row);
    base::Status checkUnique(const RealIndexDef& index, ByteView key);
    // The key of `index` for `values`, refused when Jet could not hold it whole.
    static base::Result<Bytes> KeyOf(const TableDef& def, std::size_t index, const std::vector<Value>& values);
    // Keys that may not hold Null (a primary key, a required index) have every column.
    static base::Status CheckRequiredKeys(const TableDef& def, const std::vector<const ColumnDef*>& columns,
                                          const std::vector<Value>& values);
    base::Result<FieldBytes> storeField(const TableDef& def, const ColumnDef& column, const Value& value);
    base::Status setCounter(std::size_t offset, std::uint32_t value);

    Pager& pager_;
    std::uint32_t global_free_map_;
    std::uint32_t page_;
    std::vector<ColumnInfo> columns_;
    DeclaredRules* declared_ = nullptr;
    // The last parsed definition and the bytes it came from; `scratch_` takes the
    // bytes as they stand, to compare.
    std::shared_ptr<const TableDef> def_;
    Bytes def_bytes_;
    Bytes scratch_;
};

}  // namespace jet
