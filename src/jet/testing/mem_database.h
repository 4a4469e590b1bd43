// An in-memory DatabaseAccess for tests of everything above the file engine. It keeps
// the engine's rules that callers can see: rows in insertion order, AutoNumber values
// ascending and never reused, Text values no longer than their column, writes only
// inside a statement, and an abandoned statement leaving nothing behind. Faults can be
// injected: the Nth write from now, or the next commit, fails.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jet/table/table_access.h"
#include "jet/table/table_schema.h"

namespace jet::testing {

class MemDatabase;

class MemTable final : public TableAccess {
public:
    MemTable(MemDatabase& database, std::vector<ColumnInfo> columns);

    const std::vector<ColumnInfo>& columns() const override { return columns_; }
    using TableAccess::scan;
    base::Status scan(const RowRequest& request, const RowVisitor& visit) override;
    base::Status insert(const std::vector<std::optional<Value>>& values) override;
    base::Status update(RowId row, const std::vector<std::optional<Value>>& values) override;
    base::Status remove(RowId row) override;

    // The live rows, in store order.
    std::vector<std::vector<Value>> rows() const;

private:
    friend class MemDatabase;
    struct Row {
        std::vector<Value> values;
        bool live = true;
    };
    // How to take back one change of the running statement: drop an appended row
    // (no saved row) or put a row back as it was.
    struct Undo {
        std::size_t index = 0;
        std::optional<Row> before;
    };

    base::Status checkValues(const std::vector<std::optional<Value>>& values) const;
    Row* find(RowId row);
    void begin();
    void commit();
    void abandon();

    MemDatabase& database_;
    std::vector<ColumnInfo> columns_;
    std::vector<Row> rows_;
    std::int64_t next_auto_number_ = 1;
    std::int64_t auto_number_at_begin_ = 1;
    std::vector<Undo> undo_;
};

class MemDatabase final : public DatabaseAccess {
public:
    MemDatabase() = default;
    MemDatabase(const MemDatabase&) = delete;
    MemDatabase& operator=(const MemDatabase&) = delete;

    MemTable& addTable(std::string name, std::vector<ColumnInfo> columns);
    // The tables of a schema, empty; indexes and properties are not kept.
    void addTables(const DatabaseSchema& schema);

    base::Result<TableAccess*> table(std::string_view name) override;
    base::Status beginStatement() override;
    base::Status commitStatement() override;
    void abandonStatement() override;

    // A DatabaseAccess that forwards to this database, as a second handle on one file.
    std::unique_ptr<DatabaseAccess> connect();

    void failWrite(int nth_from_now) { writes_until_failure_ = nth_from_now; }
    void failNextCommit() { fail_commit_ = true; }

    int statementsBegun() const { return begun_; }
    int statementsAbandoned() const { return abandoned_; }

private:
    friend class MemTable;
    base::Status beforeWrite();

    std::map<std::string, std::unique_ptr<MemTable>> tables_;  // by lower-case name
    bool in_statement_ = false;
    int writes_until_failure_ = 0;
    bool fail_commit_ = false;
    int begun_ = 0;
    int abandoned_ = 0;
};

}  // namespace jet::testing
