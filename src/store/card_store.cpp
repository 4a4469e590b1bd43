// Until the database engine exists, no file can be opened: every open fails, and the
// closed store answers as a closed store does.
#include "store/card_store.h"

namespace store {

class DatabaseConnection {};

CardStore::CardStore() = default;
CardStore::~CardStore() = default;

bool CardStore::open(std::string_view, std::string_view) { return false; }
void CardStore::close() { connection_.reset(); }
bool CardStore::isOpen() const { return connection_ != nullptr; }

std::vector<SecurityCard> CardStore::loadAllCards() { return {}; }
std::vector<SecurityCard> CardStore::findCardsByAccount(std::string_view) { return {}; }
std::vector<SecurityCard> CardStore::searchCards(SearchColumn, std::string_view) { return {}; }
bool CardStore::insertCard(const SecurityCard&) { return false; }
bool CardStore::updateCard(std::string_view, const SecurityCard&) { return false; }
bool CardStore::deleteCard(std::int32_t) { return false; }

std::vector<std::string> CardStore::loadTypes() { return {}; }
bool CardStore::typeExists(std::string_view) { return false; }
bool CardStore::insertType(std::string_view) { return false; }
bool CardStore::deleteType(std::string_view) { return false; }

}  // namespace store
