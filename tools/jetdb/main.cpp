// jetdb: a command-line tool over the Jet 4 engine, for users and tests.
//   jetdb [--password PW] FILE tables | schema | dump TABLE | check
//   jetdb [--password PW] FILE create cards|empty   (the card database, or the catalog alone)
//   jetdb [--password PW] FILE compact      (in place, as the maintenance window does)
//   jetdb [--password PW] FILE sql "STATEMENT" [VALUE...]
//   jetdb [--password PW] DAMAGED salvage NEW [cards]
//       (the rows of a damaged file copied into a new one with the same password; `cards`:
//       fall back on the card tables' definitions. Exit 0 all saved, 3 some lost or cut,
//       1 none saved or nothing readable, 2 usage, a wrong password, NEW exists)
// Statement values (value_text.h): int:N, double:X, currency:D.DDDD, date:YYYY-MM-DDTHH:MM:SS,
// guid:{...}, null: for NULL, text:T or anything else a text; texts are UTF-8 and reach the
// file unchanged, whatever their script.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "cards/card_schema.h"
#include "csv_dump.h"
#include "date_value.h"
#include "jet/tools/check.h"
#include "jet/tools/salvage.h"
#include "jet/tools/salvage_report.h"
#include "jet/table/database.h"
#include "jet/table/open_database.h"
#include "jet/sql/statement_executor.h"
#include "jet/tools/template_builder.h"
#include "jet/table/value_codec.h"
#include "store/database_maintenance.h"
#include "value_text.h"

namespace {

const char* TypeName(jet::ColumnType type) {
    switch (type) {
        case jet::ColumnType::Boolean: return "Boolean";
        case jet::ColumnType::Byte: return "Byte";
        case jet::ColumnType::Integer: return "Integer";
        case jet::ColumnType::Long: return "Long";
        case jet::ColumnType::Currency: return "Currency";
        case jet::ColumnType::Single: return "Single";
        case jet::ColumnType::Double: return "Double";
        case jet::ColumnType::DateTime: return "DateTime";
        case jet::ColumnType::Binary: return "Binary";
        case jet::ColumnType::Text: return "Text";
        case jet::ColumnType::Ole: return "OLE";
        case jet::ColumnType::Memo: return "Memo";
        case jet::ColumnType::Guid: return "GUID";
        case jet::ColumnType::Numeric: return "Numeric";
        case jet::ColumnType::Complex: return "Complex";
    }
    return "?";
}

int Usage() {
    std::fprintf(stderr,
                 "usage: jetdb [--password PW] FILE COMMAND\n"
                 "commands: create cards|empty | compact | tables | schema | dump TABLE | check | sql STATEMENT [VALUE...]\n"
                 "          salvage NEW [cards]   (FILE is the damaged file; it is only read)\n"
                 "values: int:N, double:X, currency:N.NNNN (at most 4 decimals), date:YYYY-MM-DDTHH:MM:SS,\n"
                 "        guid:{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}, null:, text:T (or plain T)\n");
    return 2;
}

int Fail(const base::Status& status) {
    std::fprintf(stderr, "jetdb: %s\n", status.message().c_str());
    return 1;
}

// As `dump` shows the same value: dates and GUIDs by their column's type.
void PrintCell(const jet::Cell& cell, jet::ColumnType type) {
    if (auto* i = std::get_if<std::int64_t>(&cell)) {
        std::cout << *i;
    } else if (auto* d = std::get_if<double>(&cell)) {
        if (type == jet::ColumnType::DateTime) {
            std::cout << '"' << jetdb::FormatJetDate(*d) << '"';
        } else {
            std::cout << jetdb::FormatNumber(*d);
        }
    } else if (auto* amount = std::get_if<jet::Currency>(&cell)) {
        std::cout << jetdb::FormatCurrency(*amount);
    } else if (auto* t = std::get_if<std::u16string>(&cell)) {
        std::cout << '"';
        for (char c : base::utf8::FromUtf16(*t)) std::cout << (c == '"' ? "\"\"" : std::string(1, c));
        std::cout << '"';
    } else if (auto* b = std::get_if<jet::Bytes>(&cell)) {
        if (type == jet::ColumnType::Guid && b->size() == 16) {
            std::cout << '"' << jetdb::FormatGuid(*b) << '"';
        } else {
            std::cout << b->size() << " bytes";
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string password;
    if (args.size() >= 2 && args[0] == "--password") {
        password = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) return Usage();
    const auto wide_password = base::utf8::ToUtf16(password);
    if (!wide_password.ok()) return Fail(wide_password.status());
    const std::string& path = args[0];
    const std::string& command = args[1];

    if (command == "create") {
        static const jet::DatabaseSchema kEmpty;
        const jet::DatabaseSchema* schema = args.size() != 3 ? nullptr
                                            : args[2] == "cards" ? &cards::CardSchema()
                                            : args[2] == "empty" ? &kEmpty
                                                                 : nullptr;
        if (!schema) return Usage();
        auto bytes = jet::BuildTemplate(wide_password.value(), *schema);
        if (!bytes.ok()) return Fail(bytes.status());
        base::Status written = jet::WriteNewDatabase(jet::DiskFileSystem(), path, bytes.value());
        return written.ok() ? 0 : Fail(written);
    }

    if (command == "salvage") {
        if (args.size() < 3 || args.size() > 4 || (args.size() == 4 && args[3] != "cards")) return Usage();
        jet::SalvageOptions options;
        options.password = wide_password.value();
        options.target_password = wide_password.value();  // the new file opens as the old one did
        if (args.size() == 4) options.known_tables = cards::CardSchema();
        const auto report = jet::SalvageFile(path, args[2], options);
        // Whatever stopped it (a wrong password, no file, a new file already there), nothing was saved.
        if (!report.ok()) return Fail(report.status());
        for (const std::string& line : jet::SalvageReportLines(report.value())) std::cout << line << '\n';
        return jet::SalvageExitCode(report.value());
    }

    if (command == "compact") {
        const auto files = store::SystemMaintenanceFiles();
        store::DatabaseMaintenance maintenance(*files, store::JetCompactEngine());
        const auto password_936 = base::utf8::ToCp936(password);
        if (!password_936.ok()) return Fail(password_936.status());
        const auto result = maintenance.compactFile(path, password_936.value(), !password.empty());
        if (result.outcome == store::CompactOutcome::Compacted) {
            std::cout << "ok\n";
            return 0;
        }
        std::fprintf(stderr, "jetdb: %s\n", result.error.c_str());
        return 1;
    }

    // Readers share the file; a writer has it to itself and rolls back what a writer
    // cut off left behind (so do readers, when the file may be written).
    const bool reads_only = command == "check" || command == "tables" || command == "schema" || command == "dump";
    auto db = jet::OpenDatabase(jet::DiskFileSystem(), path, wide_password.value(),
                                {.access = reads_only ? jet::Access::ReadOnly : jet::Access::ReadWrite});
    if (!db.ok()) return Fail(db.status());
    for (const auto& note : db.value()->openNotes()) std::fprintf(stderr, "jetdb: %s\n", note.text.c_str());

    if (command == "tables") {
        auto tables = db.value()->userTables();
        if (!tables.ok()) return Fail(tables.status());
        for (const auto& t : tables.value()) std::cout << base::utf8::FromUtf16(t.name) << '\n';
        return 0;
    }
    if (command == "schema") {
        auto tables = db.value()->userTables();
        if (!tables.ok()) return Fail(tables.status());
        for (const auto& t : tables.value()) {
            auto table = db.value()->tableAt(t.tdef_page());
            if (!table.ok()) return Fail(table.status());
            std::cout << "TABLE " << base::utf8::FromUtf16(t.name) << '\n';
            for (const auto& c : table.value()->columns()) {
                std::cout << "  " << c.name << ' ' << TypeName(c.type);
                if (c.type == jet::ColumnType::Text) std::cout << '(' << c.max_length << ')';
                if (c.auto_number) std::cout << " AUTONUMBER";
                std::cout << '\n';
            }
        }
        return 0;
    }
    if (command == "dump") {
        if (args.size() < 3) return Usage();
        auto table = db.value()->table(args[2]);
        if (!table.ok()) return Fail(table.status());
        base::Status dumped = jetdb::DumpCsv(*table.value(), std::cout);
        std::cout.flush();
        return dumped.ok() ? 0 : Fail(dumped);
    }
    if (command == "sql") {
        if (args.size() < 3) return Usage();
        std::vector<jet::Parameter> parameters;
        for (std::size_t i = 3; i < args.size(); ++i) {
            auto value = jetdb::ParseValue(args[i]);
            if (!value.ok()) return Fail(value.status());
            parameters.push_back(std::move(value).value());
        }
        auto result = jet::ExecuteStatement(*db.value(), args[2], parameters);
        if (!result.ok()) return Fail(result.status());
        if (result->columns.empty()) {
            std::cout << "ok\n";
            return 0;
        }
        for (std::size_t i = 0; i < result->columns.size(); ++i) std::cout << (i ? "," : "") << result->columns[i];
        std::cout << '\n';
        for (const auto& row : result->rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i) std::cout << ',';
                PrintCell(row[i], result->types[i]);
            }
            std::cout << '\n';
        }
        return 0;
    }
    if (command == "check") {
        auto report = jet::CheckDatabase(*db.value());
        for (const auto& note : report.notes) std::cout << "note: " << note << '\n';
        for (const auto& problem : report.problems) std::cout << problem << '\n';
        if (!report.problems.empty()) {
            std::cout << report.problems.size() << " problem(s)\n";
            return 1;
        }
        std::cout << "ok\n";
        return 0;
    }
    return Usage();
}
