// Statement text up to the first NUL, then NUL-separated text parameters, run
// against small in-memory card tables: parsing, binding, comparison and LIKE.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/check.h"
#include "base/codepage936.h"
#include "cards/card_schema.h"
#include "jet/sql/sql_parser.h"
#include "jet/sql/statement_executor.h"
#include "jet/testing/mem_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Without a NUL, end is npos: substr then takes the whole input as the statement, and the
    // parameter list stays empty.
    const std::size_t end = input.find('\0');
    const std::string_view statement = input.substr(0, end);

    const auto parsed = jet::ParseStatement(statement);
    if (!parsed.ok()) return 0;

    std::vector<jet::Parameter> parameters;
    if (end != std::string_view::npos) {
        std::string_view rest = input.substr(end + 1);
        // Stops at the statement's parameter count or when the input runs out, whichever comes
        // first. With three parameters and the rest "a", NUL, "b", the first pass adds "a", the
        // second adds "b" and breaks, so the statement runs with two.
        while (parameters.size() < parsed->parameterCount()) {
            const std::size_t cut = rest.find('\0');
            parameters.emplace_back(base::cp936::ToUtf16(rest.substr(0, cut)));
            if (cut == std::string_view::npos) break;
            rest.remove_prefix(cut + 1);
        }
    }

    // Built anew for each input, so rows a statement changes cannot affect a later run.
    jet::testing::MemDatabase database;
    database.addTables(cards::CardSchema());
    // Plain, Chinese and empty accounts, and one holding the LIKE wildcards % and _ as data.
    for (const char16_t* account : {u"ABC", u"中文", u"", u"a%_b"}) {
        const std::vector<jet::Parameter> row{std::u16string(account), std::u16string(u"t")};
        BASE_CHECK(jet::ExecuteStatement(database, "INSERT INTO mb_data (mb_account, mb_type) VALUES (?, ?)", row).ok());
    }
    (void)jet::ExecuteStatement(database, statement, parameters);
    return 0;
}
