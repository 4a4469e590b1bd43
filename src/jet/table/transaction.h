// Transaction: several write statements made durable together. It stands in for the
// database while they run: the first statement begins one engine statement, later ones
// join it, and commit() makes all their changes durable at once. Reads through it see
// the changes made so far. A statement that fails abandons everything done since the
// transaction began (later statements are refused), and so does a transaction left
// without commit(). Nothing reaches the file before commit(), so a process killed on
// the way leaves the file as it was.
#pragma once

#include <string_view>

#include "base/status.h"
#include "jet/table/table_access.h"

namespace jet {

class Transaction final : public DatabaseAccess {
public:
    explicit Transaction(DatabaseAccess& database) : database_(database) {}
    ~Transaction() override { abandon(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    [[nodiscard]] base::Result<TableAccess*> table(std::string_view name) override { return database_.table(name); }
    [[nodiscard]] base::Status beginStatement() override;
    [[nodiscard]] base::Status commitStatement() override;
    void abandonStatement() override;

    // Fails when a statement failed or the engine cannot commit; nothing is kept then.
    [[nodiscard]] base::Status commit();
    // Drops every change; does nothing after commit().
    void abandon();

private:
    enum class State { Idle, Open, Failed, Done };

    DatabaseAccess& database_;
    State state_ = State::Idle;
};

}  // namespace jet
