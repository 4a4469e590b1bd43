/*
 * Builds the card database's schema from small helpers: Column sets a name and type, Id and Text
 * add their settings to it, and Table joins the columns with a primary key. CardSchema puts these
 * together once and shares the result.
 */
#include "cards/card_schema.h"

namespace cards {
namespace {

using jet::ColumnSchema;
using jet::ColumnType;

ColumnSchema Column(const char* name, ColumnType type) {
    ColumnSchema column;
    column.name = name;
    column.type = type;
    return column;
}

// Table's primary key refers to this column by the name "ID", so the two must change together and
// each column list must include it.
ColumnSchema Id() {
    ColumnSchema id = Column("ID", ColumnType::Long);
    id.auto_number = true;
    return id;
}

// A text as the card database has always stored it: Unicode compression, neither
// required nor refused when empty.
ColumnSchema Text(const char* name, ColumnType type = ColumnType::Text) {
    ColumnSchema text = Column(name, type);
    text.compressed_unicode = true;
    text.properties = jet::ColumnProperties{.required = false, .allow_zero_length = true};
    return text;
}

jet::TableSchema Table(const char* name, std::vector<ColumnSchema> columns) {
    jet::TableSchema table;
    table.name = name;
    table.columns = std::move(columns);
    jet::IndexSchema primary_key;
    primary_key.name = "PrimaryKey";
    primary_key.columns = {"ID"};
    primary_key.primary_key = true;
    table.indexes = {primary_key};
    return table;
}

}  // namespace

const jet::DatabaseSchema& CardSchema() {
    // Built on the first call and kept, so callers can hold the reference without copying.
    static const jet::DatabaseSchema schema = {
        // mb_letter is stored uncompressed and without properties.
        Table("mb_data", {Id(), Text("mb_type"), Text("mb_account"), Text("mb_sn"), Text("mb_xandy"),
                          Text("mb_text", ColumnType::Memo), Column("mb_letter", ColumnType::Text)}),
        Table("mb_types", {Id(), Text("mb_type")}),
    };
    return schema;
}

}  // namespace cards
