#include "store/card_store.h"

namespace store {
namespace {

// Every statement the store runs; only bound values vary, and the search column is
// one of two fixed texts.
constexpr std::string_view kLoadAllCards = "SELECT * FROM mb_data";
constexpr std::string_view kLoadCardSummaries = "SELECT ID, mb_type, mb_account FROM mb_data";
constexpr std::string_view kFindCardsByAccount = "SELECT * FROM mb_data WHERE mb_account = ?";
constexpr std::string_view kSearchByType = "SELECT * FROM mb_data WHERE mb_type LIKE ?";
constexpr std::string_view kSearchByAccount = "SELECT * FROM mb_data WHERE mb_account LIKE ?";
constexpr std::string_view kSearchSummariesByType = "SELECT ID, mb_type, mb_account FROM mb_data WHERE mb_type LIKE ?";
constexpr std::string_view kSearchSummariesByAccount =
    "SELECT ID, mb_type, mb_account FROM mb_data WHERE mb_account LIKE ?";
constexpr std::string_view kInsertCard =
    "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) VALUES (?, ?, ?, ?, ?, ?)";
constexpr std::string_view kUpdateCard =
    "UPDATE mb_data SET mb_type = ?, mb_account = ?, mb_sn = ?, mb_xandy = ?, mb_text = ?, mb_letter = ? "
    "WHERE ID = ?";
constexpr std::string_view kDeleteCard = "DELETE FROM mb_data WHERE ID = ?";
constexpr std::string_view kLoadTypes = "SELECT * FROM mb_types";
constexpr std::string_view kFindType = "SELECT * FROM mb_types WHERE mb_type = ?";
constexpr std::string_view kInsertType = "INSERT INTO mb_types (mb_type) VALUES (?)";
constexpr std::string_view kDeleteType = "DELETE FROM mb_types WHERE mb_type = ?";

BoundValue Text(std::string_view text) { return std::string(text); }

SecurityCard ReadCard(const ResultSet& rows) {
    SecurityCard card;
    card.id = rows.readInteger("ID");
    card.type = rows.readText("mb_type");
    card.account = rows.readText("mb_account");
    card.serial = cards::ContentScrambler::unscramble(rows.readText("mb_sn"));
    card.orientation = rows.readText("mb_xandy");
    card.content = cards::ContentScrambler::unscramble(rows.readText("mb_text"));
    card.letters = rows.readText("mb_letter");
    return card;
}

// The keyword's own "%" and "_" stay wildcards, as callers expect.
BoundValue ContainsPattern(std::string_view keyword) { return "%" + std::string(keyword) + "%"; }

std::string ReadType(const ResultSet& rows) { return rows.readText("mb_type"); }

}  // namespace

CardStore::CardStore() = default;
CardStore::CardStore(DatabaseConnection::Connector connector) : connection_(std::move(connector)) {}
CardStore::CardStore(DatabaseConnection::Connector connector, cards::ContentScrambler::RandomSource random)
    : connection_(std::move(connector)), scrambler_(std::move(random)) {}
CardStore::~CardStore() = default;

base::Status CardStore::open(std::string_view path, std::string_view password, AccessMode mode) {
    return connection_.open(path, password, mode);
}
void CardStore::close() { connection_.close(); }
bool CardStore::isOpen() const { return connection_.isOpen(); }
std::vector<jet::OpenNote> CardStore::openNotes() const { return connection_.openNotes(); }

template <typename Row>
base::Result<std::vector<Row>> CardStore::queryRows(std::string_view statement,
                                                    const std::vector<BoundValue>& parameters,
                                                    Row (*read)(const ResultSet&)) {
    BASE_ASSIGN_OR_RETURN(auto rows, connection_.query(statement, parameters));
    std::vector<Row> result;
    for (; !rows.atEnd(); rows.next()) result.push_back(read(rows));
    rows.close();
    return result;
}

base::Result<std::vector<SecurityCard>> CardStore::loadAllCards() { return queryRows(kLoadAllCards, {}, ReadCard); }

base::Result<CardSummaryList> CardStore::querySummaries(std::string_view statement,
                                                        const std::vector<BoundValue>& parameters) {
    BASE_ASSIGN_OR_RETURN(auto rows, connection_.query(statement, parameters));
    CardSummaryList result;
    for (; !rows.atEnd(); rows.next())
        result.append(rows.readInteger("ID"), rows.readText("mb_type"), rows.readText("mb_account"));
    rows.close();
    result.shrinkToFit();
    return result;
}

base::Result<CardSummaryList> CardStore::loadCardSummaries() { return querySummaries(kLoadCardSummaries, {}); }

base::Result<std::vector<SecurityCard>> CardStore::findCardsByAccount(std::string_view account) {
    return queryRows(kFindCardsByAccount, {Text(account)}, ReadCard);
}

base::Result<std::vector<SecurityCard>> CardStore::searchCards(SearchColumn column, std::string_view keyword) {
    return queryRows(column == SearchColumn::Type ? kSearchByType : kSearchByAccount, {ContainsPattern(keyword)},
                     ReadCard);
}

base::Result<CardSummaryList> CardStore::searchCardSummaries(SearchColumn column, std::string_view keyword) {
    return querySummaries(column == SearchColumn::Type ? kSearchSummariesByType : kSearchSummariesByAccount,
                          {ContainsPattern(keyword)});
}

std::vector<BoundValue> CardStore::storedValues(const SecurityCard& card) {
    return {Text(card.type),        Text(card.account),  Text(scrambler_.scramble(card.serial)),
            Text(card.orientation), Text(scrambler_.scramble(card.content)), Text(card.letters)};
}

base::Status CardStore::insertCard(const SecurityCard& card) { return connection_.execute(kInsertCard, storedValues(card)); }

base::Status CardStore::updateCard(const SecurityCard& card) {
    if (!card.id) return base::Status::InvalidArgument("a card without an ID cannot be updated");
    std::vector<BoundValue> values = storedValues(card);
    values.push_back(std::int64_t{*card.id});
    return connection_.execute(kUpdateCard, values);
}

base::Status CardStore::deleteCard(std::int32_t id) { return connection_.execute(kDeleteCard, {std::int64_t{id}}); }

base::Result<std::vector<std::string>> CardStore::loadTypes() { return queryRows(kLoadTypes, {}, ReadType); }

base::Result<bool> CardStore::typeExists(std::string_view type) {
    BASE_ASSIGN_OR_RETURN(auto found, queryRows(kFindType, {Text(type)}, ReadType));
    return !found.empty();
}

base::Status CardStore::insertType(std::string_view type) { return connection_.execute(kInsertType, {Text(type)}); }

base::Status CardStore::deleteType(std::string_view type) { return connection_.execute(kDeleteType, {Text(type)}); }

base::Status CardStore::beginTransaction() { return connection_.beginTransaction(); }
base::Status CardStore::commitTransaction() { return connection_.commitTransaction(); }
void CardStore::abandonTransaction() { connection_.abandonTransaction(); }

}  // namespace store
