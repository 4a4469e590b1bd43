// CardStore: the one owner of the card database connection and of every statement run
// on it. It takes and returns plain cards: serial and grid are scrambled on the way into
// the file and unscrambled on the way out (cards::ContentScrambler); every other value
// is stored exactly as given and returned unchanged. Failures never
// throw and never pass for an empty answer: a failed or closed read or write gives
// the engine's Status (Busy: another program writes the file; PermissionDenied: a
// wrong password; Corrupt, Unsupported, NotFound: damaged or not a card database).
// A write that matches no row still succeeds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cards/content_scrambler.h"
#include "cards/security_card.h"
#include "store/card_listing.h"
#include "store/card_summary.h"
#include "store/database_connection.h"

namespace store {

using cards::SecurityCard;

enum class SearchColumn { Type, Account };

class CardStore {
public:
    CardStore();
    // Connects through `connector` instead of the database engine (tests).
    explicit CardStore(DatabaseConnection::Connector connector);
    // ... and draws the scrambling's random values from `random` (tests).
    CardStore(DatabaseConnection::Connector connector, cards::ContentScrambler::RandomSource random);
    ~CardStore();
    CardStore(const CardStore&) = delete;
    CardStore& operator=(const CardStore&) = delete;

    // On failure a connection that was open stays open and unchanged. A store opened
    // for reading opens beside a program that writes the file and reads what it
    // committed last.
    [[nodiscard]] base::Status open(std::string_view path, std::string_view password,
                                    AccessMode mode = AccessMode::ReadWrite);
    void close();
    bool isOpen() const;
    // What opening did that the user should hear of: a rollback journal kept aside.
    std::vector<jet::OpenNote> openNotes() const;

    [[nodiscard]] base::Result<std::vector<SecurityCard>> loadAllCards();
    // Every card as the list shows it, in store order; the long columns are not read.
    [[nodiscard]] base::Result<CardSummaryList> loadCardSummaries();
    [[nodiscard]] base::Result<std::vector<SecurityCard>> findCardsByAccount(std::string_view account);
    [[nodiscard]] base::Result<std::vector<SecurityCard>> searchCards(SearchColumn column, std::string_view keyword);
    // The cards searchCards finds, as the list shows them.
    [[nodiscard]] base::Result<CardSummaryList> searchCardSummaries(SearchColumn column, std::string_view keyword);
    // Every card in store order, or the cards searchCards finds, as a listing: where
    // each row lies and its ID, no texts.
    [[nodiscard]] base::Result<CardListing> listAllCards();
    [[nodiscard]] base::Result<CardListing> listFoundCards(SearchColumn column, std::string_view keyword);
    // The cards `first` to `first + count` of a listing (fewer at its end), read from
    // where their rows lie. A card deleted since reads as its ID with empty texts; when
    // rows have moved (the file was compacted), the listing finds them again by ID.
    [[nodiscard]] base::Result<std::vector<CardSummary>> readListedCards(CardListing& listing, std::size_t first,
                                                                         std::size_t count);
    [[nodiscard]] base::Status insertCard(const SecurityCard& card);
    // The card with `card.id`; InvalidArgument for a card without one.
    [[nodiscard]] base::Status updateCard(const SecurityCard& card);
    [[nodiscard]] base::Status deleteCard(std::int32_t id);

    [[nodiscard]] base::Result<std::vector<std::string>> loadTypes();
    [[nodiscard]] base::Result<bool> typeExists(std::string_view type);
    [[nodiscard]] base::Status insertType(std::string_view type);
    [[nodiscard]] base::Status deleteType(std::string_view type);

    // The writes between these run as one: all of them are kept at the commit, none
    // after a failed write, abandonTransaction(), close() or a process that dies first.
    [[nodiscard]] base::Status beginTransaction();
    [[nodiscard]] base::Status commitTransaction();
    void abandonTransaction();

private:
    // The rows of a query, each read by `read`.
    template <typename Row>
    base::Result<std::vector<Row>> queryRows(std::string_view statement, const std::vector<BoundValue>& parameters,
                                             Row (*read)(const ResultSet&));

    // The columns of mb_data a listing reads: ID, mb_type, mb_account.
    struct ListedColumns {
        jet::TableAccess* table;
        std::size_t id, type, account;
    };
    [[nodiscard]] base::Result<ListedColumns> listedColumns();
    [[nodiscard]] base::Result<CardListing> listCards(const ListedColumns& columns,
                                                      std::optional<jet::RowRequest::Test> test);
    // Points every card of `listing` at the row that now holds its ID, or nowhere.
    [[nodiscard]] base::Status relocate(const ListedColumns& columns, CardListing& listing);

    [[nodiscard]] base::Result<CardSummaryList> querySummaries(std::string_view statement,
                                                               const std::vector<BoundValue>& parameters);

    // The six texts of a card in the order of the insert and update statements.
    std::vector<BoundValue> storedValues(const SecurityCard& card);

    DatabaseConnection connection_;
    cards::ContentScrambler scrambler_;
};

}  // namespace store
