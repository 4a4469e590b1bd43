/*
 * Turns a seed and a step number into an SQL statement on mb_data and, separately, into the change
 * that statement should make to a model. Both sides use the same pure plan function, so they agree
 * without sharing state. The table is read back into the map type the model keeps, ready for a
 * direct comparison. Steps belong in order from 0, because updates and deletes name accounts of
 * earlier steps.
 */
#include "cards/testing/card_workload.h"

#include <algorithm>

#include "cards/card_schema.h"
#include "jet/table/open_database.h"
#include "jet/tools/template_builder.h"

namespace cards::testing {
namespace {

enum class Kind { Insert, Update, Delete };

struct Plan {
    Kind kind;
    std::string account;
    std::string serial;
    std::string text;
};

// The splitmix64 mixing step: neighbouring inputs give unrelated-looking outputs, and unsigned
// wrap-around is part of the arithmetic.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Memos of every storage form: inline, one long-value row, chains of pages.
std::string Text(std::uint64_t r, std::uint64_t index) {
    const std::uint64_t band = r % 20;
    // Gives 0..59, 100..3099 or 4000..7999 characters: r = 14 falls in band 14 and gives 114. The
    // prefix stays whole even when it is longer than that.
    const std::size_t length = band < 14 ? r % 60 : band < 19 ? 100 + r % 3000 : 4000 + r % 4000;
    std::string text = "step " + std::to_string(index) + ":";
    while (text.size() < length) text += static_cast<char>('a' + (text.size() + index) % 26);
    return text;
}

Plan PlanOf(std::uint64_t seed, std::uint64_t index) {
    const std::uint64_t r = Mix(seed * 1000003 + index);
    // 0..3 insert, 4..6 update, 7..9 delete. The target lies 1 to 40 steps back and cannot drop
    // below 0: at step 3 the remainder is 0..2, so the target is step 2, 1 or 0.
    const std::uint64_t kind = r % 10;
    // Updates and deletes aim at recent rows, most of which still exist.
    const std::uint64_t target = index == 0 ? 0 : index - 1 - (r >> 8) % std::min<std::uint64_t>(index, 40);
    // Step 0 has no earlier account to aim at, so it inserts whatever was drawn. The index in the
    // name keeps inserted accounts distinct.
    if (kind < 4 || index == 0) {
        return {Kind::Insert, "acct" + std::to_string(index), "sn" + std::to_string(r % 100000), Text(r >> 16, index)};
    }
    const std::string account = "acct" + std::to_string(target);
    if (kind < 7) return {Kind::Update, account, "up" + std::to_string(index), Text(r >> 16, index)};
    return {Kind::Delete, account, {}, {}};
}

// The workload's texts are ASCII, so a unit is a byte either way.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out.push_back(static_cast<char>(c));
    return out;
}

jet::Parameter Wide(std::string_view text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

WorkloadStep CardWorkloadStep(std::uint64_t seed, std::uint64_t index) {
    const Plan plan = PlanOf(seed, index);
    switch (plan.kind) {
        case Kind::Insert:
            return {"INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {Wide("game"), Wide(plan.account), Wide(plan.serial), Wide("across"), Wide(plan.text),
                     Wide("A,B,C")}};
        case Kind::Update:
            return {"UPDATE mb_data SET mb_sn = ?, mb_text = ? WHERE mb_account = ?",
                    {Wide(plan.serial), Wide(plan.text), Wide(plan.account)}};
        case Kind::Delete:
            return {"DELETE FROM mb_data WHERE mb_account = ?", {Wide(plan.account)}};
    }
    return {};
}

void CardModel::advance() {
    // The plan uses the count before the increment, so steps() is also the index of the next step
    // to run.
    const Plan plan = PlanOf(seed_, steps_++);
    switch (plan.kind) {
        case Kind::Insert: rows_[plan.account] = {plan.serial, plan.text}; break;
        case Kind::Update:
            // The target may be deleted already or may never have been inserted. Like the SQL
            // update, this then changes nothing, where operator[] would add a row.
            if (auto it = rows_.find(plan.account); it != rows_.end()) it->second = {plan.serial, plan.text};
            break;
        case Kind::Delete: rows_.erase(plan.account); break;
    }
}

base::Result<CardRows> ReadCardRows(jet::Database& db) {
    BASE_ASSIGN_OR_RETURN(auto table, db.table("mb_data"));
    const auto& columns = table->columns();
    const auto column = [&](std::string_view name) {
        std::size_t i = 0;
        while (i < columns.size() && columns[i].name != name) ++i;
        // A missing column yields columns.size(), which the check below turns into NotFound before
        // a row is indexed with it.
        return i;
    };
    const std::size_t account = column("mb_account"), serial = column("mb_sn"), text = column("mb_text");
    if (text >= columns.size() || serial >= columns.size() || account >= columns.size()) {
        return base::Status::NotFound("mb_data lacks a card column");
    }
    CardRows rows;
    bool duplicate = false;
    const auto text_of = [](const jet::Value& value) {
        const auto* unicode = std::get_if<std::u16string>(&value);
        return unicode ? Narrow(*unicode) : std::string();
    };
    BASE_RETURN_IF_ERROR(table->scan([&](jet::RowId, const std::vector<jet::Value>& values) {
        // try_emplace keeps the first row of an account. A second one sets the flag, and the
        // result is refused after the scan, since the map alone could not show it.
        const auto [it, added] = rows.try_emplace(text_of(values[account]), text_of(values[serial]), text_of(values[text]));
        duplicate = duplicate || !added;
        return true;
    }));
    if (duplicate) return base::Status::Corrupt("an account is stored twice");
    return rows;
}

base::Result<std::unique_ptr<jet::Database>> CreateCardFile(jet::FileSystem& files, const std::string& path,
                                                           std::u16string_view password) {
    BASE_ASSIGN_OR_RETURN(auto empty, jet::BuildTemplate(password, CardSchema()));
    BASE_RETURN_IF_ERROR(jet::WriteNewDatabase(files, path, empty));
    return jet::OpenDatabase(files, path, password);
}

}  // namespace cards::testing
