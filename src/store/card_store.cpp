/*
 * Answers every card operation in one of two ways: a fixed SQL statement with bound values, or a
 * direct walk over the card table for listings. Statement rows become cards, summaries or type
 * names through small readers that pick columns by name. A listing is made by a scan that notes
 * row places and IDs; readListedCards later fetches texts from those places and checks each ID
 * before using a row. Serial and grid are scrambled in storedValues and unscrambled in ReadCard,
 * so both must change together. Statuses from the connection and the table are passed on to the
 * caller, apart from row reads that a relocation can settle.
 */
#include "store/card_store.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "base/codepage936.h"
#include "jet/sql/collation.h"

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
// The first six marks follow the order of storedValues and the ID is the seventh, so updateCard
// has to append it last. Reordering columns here means reordering them in storedValues and in the
// insert statement too.
constexpr std::string_view kUpdateCard =
    "UPDATE mb_data SET mb_type = ?, mb_account = ?, mb_sn = ?, mb_xandy = ?, mb_text = ?, mb_letter = ? "
    "WHERE ID = ?";
constexpr std::string_view kDeleteCard = "DELETE FROM mb_data WHERE ID = ?";
constexpr std::string_view kLoadTypes = "SELECT * FROM mb_types";
constexpr std::string_view kFindType = "SELECT * FROM mb_types WHERE mb_type = ?";
constexpr std::string_view kInsertType = "INSERT INTO mb_types (mb_type) VALUES (?)";
constexpr std::string_view kDeleteType = "DELETE FROM mb_types WHERE mb_type = ?";

// Copies the view into a string, so the bound value does not depend on the caller's buffer.
BoundValue Text(std::string_view text) { return std::string(text); }

// Columns are picked by name, so their order under SELECT * does not matter. Serial and grid must
// be unscrambled here: a card carrying the stored form would be scrambled a second time by the
// next update.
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

constexpr std::string_view kCardTable = "mb_data";

// Column names compare without regard to ASCII case, as the engine's do.
base::Result<std::size_t> ColumnIndex(const jet::TableAccess& table, std::string_view name) {
    // The casts to unsigned char matter: std::tolower is undefined for negative values, which
    // bytes above 0x7F give where char is signed.
    const auto same = [name](const jet::ColumnInfo& column) {
        return std::ranges::equal(column.name, name, [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto& columns = table.columns();
    const auto found = std::ranges::find_if(columns, same);
    if (found == columns.end()) return base::Status::NotFound(std::string(kCardTable) + " has no column " + std::string(name));
    // The position in columns() is the number by which row requests and readRow name a column.
    return static_cast<std::size_t>(found - columns.begin());
}

// As the statements read them: a null or a value of another kind reads as 0 or empty.
std::int32_t IdOf(const jet::Value& value) {
    // get_if gives a null pointer instead of throwing when the value holds another kind, which is
    // how a null becomes 0.
    const auto* number = std::get_if<std::int64_t>(&value);
    return number ? static_cast<std::int32_t>(*number) : 0;
}

std::string TextOf(const jet::Value& value) {
    // The table holds UTF-16 while cards carry code page 936 bytes, so the text is converted on
    // the way out.
    const auto* text = std::get_if<std::u16string>(&value);
    return text ? base::cp936::FromUtf16(*text) : std::string();
}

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

// Row is deduced from the reader passed in: ReadCard gives cards, ReadType gives strings. The
// template is defined in this .cpp, so it can be instantiated from here alone.
template <typename Row>
base::Result<std::vector<Row>> CardStore::queryRows(std::string_view statement,
                                                    const std::vector<BoundValue>& parameters,
                                                    Row (*read)(const ResultSet&)) {
    // A failed query returns its status here, so it does not reach the caller as an empty vector.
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

// A keyword "ab" is bound as "%ab%" and matches anywhere in the column. The column itself cannot
// be a bound value, hence the choice between two whole statements.
base::Result<std::vector<SecurityCard>> CardStore::searchCards(SearchColumn column, std::string_view keyword) {
    return queryRows(column == SearchColumn::Type ? kSearchByType : kSearchByAccount, {ContainsPattern(keyword)},
                     ReadCard);
}

base::Result<CardSummaryList> CardStore::searchCardSummaries(SearchColumn column, std::string_view keyword) {
    return querySummaries(column == SearchColumn::Type ? kSearchSummariesByType : kSearchSummariesByAccount,
                          {ContainsPattern(keyword)});
}

// Looked up afresh for each operation and kept in no member, because the table pointer comes from
// the connection, which open and close may replace.
base::Result<CardStore::ListedColumns> CardStore::listedColumns() {
    BASE_ASSIGN_OR_RETURN(jet::TableAccess* const table, connection_.table(kCardTable));
    BASE_ASSIGN_OR_RETURN(const std::size_t id, ColumnIndex(*table, "ID"));
    BASE_ASSIGN_OR_RETURN(const std::size_t type, ColumnIndex(*table, "mb_type"));
    BASE_ASSIGN_OR_RETURN(const std::size_t account, ColumnIndex(*table, "mb_account"));
    return ListedColumns{table, id, type, account};
}

base::Result<CardListing> CardStore::listCards(const ListedColumns& columns,
                                               std::optional<jet::RowRequest::Test> test) {
    jet::RowRequest request;
    request.columns = {columns.id};
    request.test = std::move(test);
    CardListing listing;
    // The request names one column, so values[0] is the ID. The lambda returns true for every row
    // to keep the scan going, and a scan that fails part-way returns its status and drops the
    // half-filled listing.
    BASE_RETURN_IF_ERROR(columns.table->scan(request, [&](jet::RowId at, const std::vector<jet::Value>& values) {
        listing.cards_.push_back({at.page, at.row, IdOf(values[0])});
        return true;
    }));
    // Growing the vector leaves spare capacity, which a long listing would otherwise hold for as
    // long as it is shown.
    listing.cards_.shrink_to_fit();
    return listing;
}

base::Result<CardListing> CardStore::listAllCards() {
    BASE_ASSIGN_OR_RETURN(const ListedColumns columns, listedColumns());
    return listCards(columns, std::nullopt);
}

base::Result<CardListing> CardStore::listFoundCards(SearchColumn column, std::string_view keyword) {
    // The columns come before the keyword is converted, so a closed store is reported as closed
    // whatever the keyword holds.
    BASE_ASSIGN_OR_RETURN(const ListedColumns columns, listedColumns());
    BASE_ASSIGN_OR_RETURN(const std::u16string unicode, base::cp936::ToUtf16Exact(keyword));
    // The keyword's own "%" and "_" stay wildcards, as in searchCards; null never matches.
    const std::u16string pattern = u"%" + unicode + u"%";
    // The test names its own column, which need not be among the requested ones: the scan still
    // delivers the ID alone. The pattern is captured by copy, so the test does not depend on this
    // function's local.
    return listCards(columns, jet::RowRequest::Test{column == SearchColumn::Type ? columns.type : columns.account,
                                                    [pattern](const jet::Value& stored) {
                                                        const auto* text = std::get_if<std::u16string>(&stored);
                                                        return text && jet::TextMatchesLike(*text, pattern);
                                                    }});
}

base::Status CardStore::relocate(const ListedColumns& columns, CardListing& listing) {
    // One scan fills a map from ID to place, and each card then costs a single lookup instead of a
    // search of the table. If the scan fails, the listing has not been touched yet.
    std::unordered_map<std::int32_t, jet::RowId> rows;
    jet::RowRequest request;
    request.columns = {columns.id};
    BASE_RETURN_IF_ERROR(columns.table->scan(request, [&](jet::RowId at, const std::vector<jet::Value>& values) {
        // emplace keeps the first row met for an ID and ignores later ones with the same ID.
        rows.emplace(IdOf(values[0]), at);
        return true;
    }));
    for (CardListing::ListedCard& card : listing.cards_) {
        const auto found = rows.find(card.id);
        card.page = found == rows.end() ? CardListing::kNowhere : found->second.page;
        card.row = found == rows.end() ? 0 : found->second.row;
    }
    return base::Status::Ok();
}

base::Result<std::vector<CardSummary>> CardStore::readListedCards(CardListing& listing, std::size_t first,
                                                                  std::size_t count) {
    std::vector<CardSummary> cards;
    // Past the end, or with an empty listing, the answer is an empty vector and the connection is
    // not asked. This also keeps the subtraction below from wrapping.
    if (first >= listing.size()) return cards;
    // Clamping the count before adding avoids overflow for a huge count. With 4 cards, first 2 and
    // count 5, min(5, 2) gives 2 and end is 4.
    const std::size_t end = first + std::min(count, listing.size() - first);
    BASE_ASSIGN_OR_RETURN(const ListedColumns columns, listedColumns());
    const std::vector<std::size_t> wanted{columns.id, columns.type, columns.account};
    bool relocated = false;
    for (std::size_t index = first; index < end;) {
        const CardListing::ListedCard& card = listing.cards_[index];
        // Starts as the ID with empty texts, which is what a card that is gone keeps.
        CardSummary summary{card.id, {}, {}};
        if (card.page != CardListing::kNowhere) {
            auto values = columns.table->readRow({card.page, card.row}, wanted);
            // A row that reads well may still belong to another card that took the place, so the
            // ID decides. The values come in the order of `wanted`.
            if (values.ok() && IdOf(values.value()[0]) == card.id) {
                summary.type = TextOf(values.value()[1]);
                summary.account = TextOf(values.value()[2]);
            } else if (!relocated) {
                // Another card, or none, where this one was: look for every card once.
                BASE_RETURN_IF_ERROR(relocate(columns, listing));
                // Allows one relocation per call; without it, a card that stays missing would
                // restart the loop for ever.
                relocated = true;
                // Summaries read before the relocation are dropped and the stretch starts over, or
                // they would appear twice. With first 10 and a miss at 13, three summaries go and
                // reading resumes at 10.
                cards.clear();
                index = first;
                continue;
            } else if (!values.ok() && values.status().code() != base::StatusCode::NotFound) {
                // After the relocation a missing row or a foreign ID means the card is gone, and
                // it falls through to the empty summary. Other errors end the read.
                return values.status();
            }
        }
        cards.push_back(std::move(summary));
        ++index;
    }
    return cards;
}

// Scrambling draws random values, so the same card may be stored differently each time and stored
// serials cannot be compared with one another. It also lengthens the text: 127 digits take 254
// characters.
std::vector<BoundValue> CardStore::storedValues(const SecurityCard& card) {
    return {Text(card.type),        Text(card.account),  Text(scrambler_.scramble(card.serial)),
            Text(card.orientation), Text(scrambler_.scramble(card.content)), Text(card.letters)};
}

// card.id is ignored: the statement does not name the ID column.
base::Status CardStore::insertCard(const SecurityCard& card) { return connection_.execute(kInsertCard, storedValues(card)); }

base::Status CardStore::updateCard(const SecurityCard& card) {
    // Checked before anything is scrambled or sent, so a card without an ID gets this answer even
    // from a closed store.
    if (!card.id) return base::Status::InvalidArgument("a card without an ID cannot be updated");
    std::vector<BoundValue> values = storedValues(card);
    values.push_back(std::int64_t{*card.id});
    return connection_.execute(kUpdateCard, values);
}

base::Status CardStore::deleteCard(std::int32_t id) { return connection_.execute(kDeleteCard, {std::int64_t{id}}); }

base::Result<std::vector<std::string>> CardStore::loadTypes() { return queryRows(kLoadTypes, {}, ReadType); }

// Equality is the engine's, so a type differing only in ASCII case counts as existing.
base::Result<bool> CardStore::typeExists(std::string_view type) {
    BASE_ASSIGN_OR_RETURN(auto found, queryRows(kFindType, {Text(type)}, ReadType));
    return !found.empty();
}

base::Status CardStore::insertType(std::string_view type) { return connection_.execute(kInsertType, {Text(type)}); }

// Touches mb_types alone; cards of that type keep its name as their text.
base::Status CardStore::deleteType(std::string_view type) { return connection_.execute(kDeleteType, {Text(type)}); }

// The store holds no transaction state of its own. A second begin, or a commit with none running,
// is refused by the connection.
base::Status CardStore::beginTransaction() { return connection_.beginTransaction(); }
base::Status CardStore::commitTransaction() { return connection_.commitTransaction(); }
void CardStore::abandonTransaction() { connection_.abandonTransaction(); }

}  // namespace store
