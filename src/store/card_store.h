// CardStore: the one owner of the card database connection and of every statement run
// on it. Values are stored exactly as given and returned unchanged. Failures never
// throw: a failed or closed read gives an empty list, a failed write gives false, and
// a write that matches no row still gives true.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/card_summary.h"
#include "store/database_connection.h"
#include "store/security_card.h"

namespace store {

enum class SearchColumn { Type, Account };

class CardStore {
public:
    CardStore();
    // Connects through `connector` instead of the database engine (tests).
    explicit CardStore(DatabaseConnection::Connector connector);
    ~CardStore();
    CardStore(const CardStore&) = delete;
    CardStore& operator=(const CardStore&) = delete;

    // On failure a connection that was open stays open and unchanged.
    [[nodiscard]] bool open(std::string_view path, std::string_view password);
    void close();
    bool isOpen() const;

    std::vector<SecurityCard> loadAllCards();
    // Every card as the list shows it, in store order; the long columns are not read.
    std::vector<CardSummary> loadCardSummaries();
    std::vector<SecurityCard> findCardsByAccount(std::string_view account);
    std::vector<SecurityCard> searchCards(SearchColumn column, std::string_view keyword);
    [[nodiscard]] bool insertCard(const SecurityCard& card);
    [[nodiscard]] bool updateCard(std::string_view loaded_account, const SecurityCard& card);
    [[nodiscard]] bool deleteCard(std::int32_t id);

    std::vector<std::string> loadTypes();
    bool typeExists(std::string_view type);
    [[nodiscard]] bool insertType(std::string_view type);
    [[nodiscard]] bool deleteType(std::string_view type);

private:
    // The rows of a query, each read by `read`; empty when the query fails.
    template <typename Row>
    std::vector<Row> queryRows(std::string_view statement, const std::vector<jet::Parameter>& parameters,
                               Row (*read)(const ResultSet&));

    DatabaseConnection connection_;
};

}  // namespace store
