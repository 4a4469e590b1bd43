// jetdb: a command-line tool over the Jet 4 engine, for users and tests.
//   jetdb [--password PW] FILE tables | schema | dump TABLE | check
//   jetdb [--password PW] FILE create
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "csv_dump.h"
#include "jet/check.h"
#include "jet/database.h"
#include "jet/template_builder.h"
#include "jet/value_codec.h"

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
                 "commands: create | tables | schema | dump TABLE | check\n");
    return 2;
}

int Fail(const base::Status& status) {
    std::fprintf(stderr, "jetdb: %s\n", status.message().c_str());
    return 1;
}

std::u16string Widen(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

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
        auto bytes = jet::BuildTemplate(Widen(password));
        if (!bytes.ok()) return Fail(bytes.status());
        auto file = jet::OpenDiskFile(path, jet::OpenMode::CreateOrTruncate);
        if (!file.ok()) return Fail(file.status());
        base::Status written = file.value()->write(0, bytes.value());
        if (written.ok()) written = file.value()->flush();
        return written.ok() ? 0 : Fail(written);
    }

    auto file = jet::OpenDiskFile(path, command == "check" || command == "tables" || command == "schema" || command == "dump"
                                             ? jet::OpenMode::ReadOnly
                                             : jet::OpenMode::ReadWrite);
    if (!file.ok()) return Fail(file.status());
    auto db = jet::Database::Open(std::move(file.value()), Widen(password));
    if (!db.ok()) return Fail(db.status());

    if (command == "tables") {
        auto tables = db.value()->userTables();
        if (!tables.ok()) return Fail(tables.status());
        for (const auto& t : tables.value()) std::cout << jet::ToUtf8(t.name) << '\n';
        return 0;
    }
    if (command == "schema") {
        auto tables = db.value()->userTables();
        if (!tables.ok()) return Fail(tables.status());
        for (const auto& t : tables.value()) {
            auto table = db.value()->tableAt(t.tdef_page());
            if (!table.ok()) return Fail(table.status());
            std::cout << "TABLE " << jet::ToUtf8(t.name) << '\n';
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
