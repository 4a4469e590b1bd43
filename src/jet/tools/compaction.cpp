/*
 * Turns two connection texts into one rebuilt database file. CompactDatabase parses both texts
 * into endpoints, opens the source through the CompactionFiles callbacks and hands it to
 * CompactInto, which lays out a template from the source's schemas, inserts the rows again and
 * checks the result, all in memory. WriteTarget then puts the finished bytes on disk. As the
 * target is created last, a failure in parsing, opening, copying or checking comes before there is
 * any target file to clean up.
 */
#include "jet/tools/compaction.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "base/codepage936.h"
#include "base/utf8.h"
#include "jet/tools/check.h"
#include "jet/sql/connection_text.h"
#include "jet/format/names.h"
#include "jet/table/open_database.h"
#include "jet/table/table.h"
#include "jet/table/table_schema.h"
#include "jet/tools/template_builder.h"
#include "jet/table/value_codec.h"

namespace jet {
namespace {

constexpr std::string_view kProvider = "Microsoft.Jet.OLEDB.4.0";
constexpr std::string_view kProviderKeyword = "Provider";
constexpr std::string_view kSourceKeyword = "Data Source";
constexpr std::string_view kPasswordKeyword = "Jet OLEDB:Database Password";

// Going through u8string makes the path read the bytes as UTF-8; a plain narrow string would be
// taken in the platform's own encoding.
std::filesystem::path NativePath(const std::string& utf8) { return std::u8string(utf8.begin(), utf8.end()); }

struct Endpoint {
    std::string path;
    std::string password;  // code page 936
};

base::Result<Endpoint> ReadEndpoint(std::string_view text, const char* role) {
    auto keywords = ParseOleDbConnectionText(text);
    if (!keywords.ok()) return base::Status::InvalidArgument(std::string(role) + ": " + keywords.status().message());
    // The provider is optional: "Data Source=s.mdb" alone is accepted, and a provider is refused
    // only when it is given and names another engine.
    const auto provider = FindKeyword(keywords.value(), kProviderKeyword);
    if (provider && !SameName(*provider, kProvider)) {
        return base::Status::Unsupported(std::string(role) + ": provider " + *provider + " is not this engine");
    }
    const auto path = FindKeyword(keywords.value(), kSourceKeyword);
    if (!path || path->empty()) return base::Status::InvalidArgument(std::string(role) + ": no Data Source");
    // A text without a password keyword gives an empty password, not an error.
    return Endpoint{*path, FindKeyword(keywords.value(), kPasswordKeyword).value_or(std::string())};
}

// The schema of every user table of the source, or why one of them cannot be copied.
base::Result<DatabaseSchema> SourceSchema(Database& source, const std::vector<CatalogEntry>& tables) {
    DatabaseSchema schema;
    for (const CatalogEntry& entry : tables) {
        BASE_ASSIGN_OR_RETURN(auto table, ReadTableSchema(source, entry));
        schema.push_back(std::move(table));
    }
    return schema;
}

base::Status CopyRows(Table& from, TableAccess& to) {
    // The callback can only say stop or go on, so the insert's error is carried out of the scan in
    // this variable. A scan stopped by a failed insert may itself end well, which is why both
    // statuses are looked at, the scan's first.
    base::Status inserted;
    base::Status scanned = from.scan([&](RowId, const std::vector<Value>& values) {
        inserted = to.insert(std::vector<std::optional<Value>>(values.begin(), values.end()));
        return inserted.ok();
    });
    BASE_RETURN_IF_ERROR(scanned);
    return inserted;
}

base::Status WriteTarget(const CompactionFiles& files, const std::string& path, const Bytes& bytes) {
    BASE_ASSIGN_OR_RETURN(auto file, files.create_target(path));
    base::Status written = file->write(0, bytes);
    if (written.ok()) written = file->flush();
    // The handle is given up before the removal, because some platforms refuse to delete a file
    // that is still open.
    file.reset();
    if (!written.ok()) files.remove(path);
    return written;
}

}  // namespace

base::Result<Bytes> CompactInto(Database& source, std::u16string_view target_password) {
    BASE_ASSIGN_OR_RETURN(auto tables, source.userTables());
    BASE_ASSIGN_OR_RETURN(auto schema, SourceSchema(source, tables));
    BASE_ASSIGN_OR_RETURN(auto fresh, BuildTemplate(target_password, schema));
    auto file = std::make_unique<MemFile>(std::move(fresh));
    // The database takes ownership of the file, so this raw pointer is good only while target
    // lives. It is how the finished bytes are reached at the end.
    MemFile* bytes = file.get();
    BASE_ASSIGN_OR_RETURN(auto target, Database::Open(std::move(file), target_password));
    Database& db = *target;

    // One statement spans the copying of all tables, so a failure in the last table abandons the
    // rows of the earlier ones too.
    BASE_RETURN_IF_ERROR(db.beginStatement());
    for (const CatalogEntry& entry : tables) {
        auto from = source.tableAt(entry.tdef_page());
        auto to = db.table(base::utf8::FromUtf16(entry.name));
        // The source's error wins over the target's, and the two values are dereferenced only once
        // both are known to be there.
        base::Status copied = !from.ok() ? from.status() : !to.ok() ? to.status() : CopyRows(*from.value(), *to.value());
        if (!copied.ok()) {
            db.abandonStatement();
            return copied.within("table " + base::utf8::FromUtf16(entry.name));
        }
    }
    BASE_RETURN_IF_ERROR(db.commitStatement());
    // The copy is a new file: nothing of it may be doubtful.
    const CheckReport report = CheckDatabase(db);
    if (!report.ok()) return base::Status::Corrupt("the compacted file fails its check: " + report.problems.front());
    return bytes->contents();
}

CompactionFiles DiskCompactionFiles() {
    CompactionFiles files;
    files.open_source = [](const std::string& path, std::u16string_view password) {
        return OpenDatabase(DiskFileSystem(), path, password, {.access = Access::ReadOnly});
    };
    files.create_target = [](const std::string& path) -> base::Result<std::unique_ptr<File>> {
        std::error_code error;
        // An existence test that itself fails counts as a refusal, so CreateOrTruncate is not
        // reached while it is unknown whether a file would be truncated.
        if (std::filesystem::exists(NativePath(path), error) || error) {
            return base::Status::InvalidArgument("the target " + path + " exists already");
        }
        return OpenDiskFile(path, OpenMode::CreateOrTruncate);
    };
    files.remove = [](const std::string& path) {
        std::error_code ignored;
        std::filesystem::remove(NativePath(path), ignored);
    };
    return files;
}

base::Status CompactDatabase(std::string_view source_text, std::string_view target_text) {
    return CompactDatabase(source_text, target_text, DiskCompactionFiles());
}

base::Status CompactDatabase(std::string_view source_text, std::string_view target_text,
                             const CompactionFiles& files) {
    BASE_ASSIGN_OR_RETURN(auto source, ReadEndpoint(source_text, "source"));
    BASE_ASSIGN_OR_RETURN(auto target, ReadEndpoint(target_text, "target"));

    BASE_ASSIGN_OR_RETURN(auto db, files.open_source(source.path, base::cp936::ToUtf16(source.password)));
    BASE_ASSIGN_OR_RETURN(auto compacted, CompactInto(*db, base::cp936::ToUtf16(target.password)));
    return WriteTarget(files, target.path, compacted);
}

}  // namespace jet
