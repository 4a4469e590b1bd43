// jetdb: a command-line tool over the Jet 4 engine, for users and tests.
//   jetdb [--password PW] FILE tables | schema | dump TABLE | check
//   jetdb [--password PW] FILE create cards|empty   (the card database, or the catalog alone)
//   jetdb [--password PW] FILE compact      (in place, as the maintenance window does)
//   jetdb [--password PW] FILE sql "STATEMENT" [VALUE...]
// Statement values: int:N for an integer, null: for NULL, text:T or anything else a text.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/codepage936.h"
#include "base/utf8.h"
#include "cards/card_schema.h"
#include "csv_dump.h"
#include "jet/tools/check.h"
#include "jet/table/database.h"
#include "jet/table/open_database.h"
#include "jet/sql/statement_executor.h"
#include "jet/tools/template_builder.h"
#include "jet/table/value_codec.h"
#include "store/database_maintenance.h"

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
                 "values: int:N, null:, text:T (or plain T)\n");
    return 2;
}

int Fail(const base::Status& status) {
    std::fprintf(stderr, "jetdb: %s\n", status.message().c_str());
    return 1;
}

// Command lines here are UTF-8; malformed bytes become U+FFFD.
std::u16string FromUtf8(std::string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        std::uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            valid = valid && (c >> 6) == 2;
            cp = (cp << 6) | (c & 0x3F);
        }
        i += valid ? extra + 1 : 1;
        if (!valid) cp = 0xFFFD;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::u16string Widen(const std::string& text) { return FromUtf8(text); }

std::string Cp936(const std::string& utf8) { return base::cp936::FromUtf16(FromUtf8(utf8)); }

jet::Parameter ParseValue(const std::string& arg) {
    if (arg.rfind("int:", 0) == 0) {
        try {
            return static_cast<std::int64_t>(std::stoll(arg.substr(4)));
        } catch (...) {
            return Cp936(arg);
        }
    }
    if (arg == "null:") return std::monostate{};
    if (arg.rfind("text:", 0) == 0) return Cp936(arg.substr(5));
    return Cp936(arg);
}

void PrintCell(const jet::Cell& cell) {
    if (auto* i = std::get_if<std::int64_t>(&cell)) {
        std::cout << *i;
    } else if (auto* d = std::get_if<double>(&cell)) {
        std::cout << *d;
    } else if (auto* t = std::get_if<std::string>(&cell)) {
        std::cout << '"';
        for (char c : base::utf8::FromUtf16(base::cp936::ToUtf16(*t))) std::cout << (c == '"' ? "\"\"" : std::string(1, c));
        std::cout << '"';
    } else if (auto* b = std::get_if<jet::Bytes>(&cell)) {
        std::cout << b->size() << " bytes";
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
    const std::string& path = args[0];
    const std::string& command = args[1];

    if (command == "create") {
        static const jet::DatabaseSchema kEmpty;
        const jet::DatabaseSchema* schema = args.size() != 3 ? nullptr
                                            : args[2] == "cards" ? &cards::CardSchema()
                                            : args[2] == "empty" ? &kEmpty
                                                                 : nullptr;
        if (!schema) return Usage();
        auto bytes = jet::BuildTemplate(Widen(password), *schema);
        if (!bytes.ok()) return Fail(bytes.status());
        base::Status written = jet::WriteNewDatabase(jet::DiskFileSystem(), path, bytes.value());
        return written.ok() ? 0 : Fail(written);
    }

    if (command == "compact") {
        const auto files = store::SystemMaintenanceFiles();
        store::DatabaseMaintenance maintenance(*files, store::JetCompactEngine());
        const auto result = maintenance.compactFile(path, Cp936(password), !password.empty());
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
    auto db = jet::OpenDatabase(jet::DiskFileSystem(), path, Widen(password),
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
        for (std::size_t i = 3; i < args.size(); ++i) parameters.push_back(ParseValue(args[i]));
        auto result = jet::ExecuteStatement(*db.value(), Cp936(args[2]), parameters);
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
                PrintCell(row[i]);
            }
            std::cout << '\n';
        }
        return 0;
    }
    if (command == "check") {
        auto report = jet::CheckDatabase(*db.value());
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
