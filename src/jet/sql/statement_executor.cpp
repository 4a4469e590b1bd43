/*
 * Runs a parsed statement against the tables, with everything that can be checked beforehand done
 * before a write begins. ExecuteStatement parses the text, matches the parameter count, finds the
 * table, and turns the condition into a row test through ToValue and Matches. A SELECT then scans
 * and converts the matching rows to cells. A write first converts its values, then runs inside a
 * StatementScope, which abandons the engine statement on any early return. ToValue is the gate
 * through which all parameters pass, and its Use argument decides whether storage limits apply.
 */
#include "jet/sql/statement_executor.h"

#include <cmath>
#include <optional>

#include "base/check.h"
#include "jet/sql/collation.h"
#include "jet/format/names.h"
#include "jet/sql/sql_parser.h"

namespace jet {
namespace {

bool IsTextType(ColumnType type) { return type == ColumnType::Text || type == ColumnType::Memo; }

// Boolean is counted here because it takes a whole number parameter; ToValue handles it before any
// range is looked up.
bool IsIntegerType(ColumnType type) {
    return type == ColumnType::Boolean || type == ColumnType::Byte || type == ColumnType::Integer ||
           type == ColumnType::Long;
}

bool IsFloatingType(ColumnType type) { return type == ColumnType::Single || type == ColumnType::Double; }

// What a column of `type` takes, and what a parameter is, for the message refusing it.
const char* KindTaken(ColumnType type) {
    if (IsTextType(type)) return "text";
    if (IsIntegerType(type)) return "a whole number";
    if (IsFloatingType(type)) return "a number";
    switch (type) {
        case ColumnType::Currency: return "a currency amount or a whole number";
        case ColumnType::DateTime: return "a date";
        case ColumnType::Guid: return "a GUID";
        default: return "nothing the engine can write";
    }
}

const char* KindOf(const Parameter& parameter) {
    if (std::holds_alternative<std::int64_t>(parameter)) return "a whole number";
    if (std::holds_alternative<std::u16string>(parameter)) return "text";
    if (std::holds_alternative<double>(parameter)) return "a floating number";
    if (std::holds_alternative<Currency>(parameter)) return "a currency amount";
    if (std::holds_alternative<DateValue>(parameter)) return "a date";
    if (std::holds_alternative<GuidValue>(parameter)) return "a GUID";
    // Only null is left here. ToValue accepts null for every column before it can refuse anything,
    // so its messages do not reach this line.
    return "null";
}

struct IntegerRange {
    std::int64_t low;
    std::int64_t high;
};

// The default stands for Long. Byte is unsigned, so -1 and 256 are both outside it.
IntegerRange RangeOf(ColumnType type) {
    switch (type) {
        case ColumnType::Byte: return {0, 255};
        case ColumnType::Integer: return {INT16_MIN, INT16_MAX};
        default: return {INT32_MIN, INT32_MAX};
    }
}

// Finds a column's position in the table by name, ignoring case. The index is what row tests,
// selections and written values are keyed by, and an unknown name is refused as the statement
// wrote it.
base::Result<std::size_t> ColumnIndex(const TableAccess& table, std::string_view name) {
    const auto& columns = table.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (SameName(columns[i].name, name)) return i;
    }
    return base::Status::InvalidArgument("no column " + std::string(name));
}

// Storing enforces the length of Text and the range of integer columns. Comparing does not, since
// a value the column could never hold is a valid question whose answer is no row.
enum class Use { Store, Compare };

// The engine value of a parameter for `column`: to store in it, or to compare with it.
base::Result<Value> ToValue(const ColumnInfo& column, const Parameter& parameter, Use use) {
    // Null fits a column of any type. Stored it clears the value; compared it matches no row, as
    // Matches sees to.
    if (std::holds_alternative<std::monostate>(parameter)) return Value{};
    if (IsTextType(column.type)) {
        const auto* text = std::get_if<std::u16string>(&parameter);
        if (!text) {
            return base::Status::InvalidArgument("column " + column.name + " takes text, not " + KindOf(parameter));
        }
        // A max_length of 0 means the column states no limit. The length is counted in UTF-16
        // units, so 255 Chinese characters from the basic plane fit a column of 255.
        if (use == Use::Store && column.type == ColumnType::Text && column.max_length != 0 &&
            text->size() > column.max_length) {
            return base::Status::InvalidArgument("text of " + std::to_string(text->size()) +
                                                 " characters is longer than column " + column.name + " allows (" +
                                                 std::to_string(column.max_length) + ")");
        }
        return Value{*text};
    }
    const auto refused = [&] {
        return base::Status::InvalidArgument("column " + column.name + " takes " + KindTaken(column.type) + ", not " +
                                             KindOf(parameter));
    };
    if (const auto* floating = std::get_if<double>(&parameter); floating && IsFloatingType(column.type)) {
        // A Single column holds the nearest float; compare with that, as it would be stored.
        if (use == Use::Compare && column.type == ColumnType::Single && std::isfinite(static_cast<float>(*floating))) {
            return Value{static_cast<double>(static_cast<float>(*floating))};
        }
        return Value{*floating};
    }
    if (const auto* amount = std::get_if<Currency>(&parameter); amount && column.type == ColumnType::Currency) {
        return Value{*amount};
    }
    if (const auto* date = std::get_if<DateValue>(&parameter); date && column.type == ColumnType::DateTime) {
        // Dates travel as their plain day count, so they are compared as doubles later.
        return Value{date->days};
    }
    if (const auto* guid = std::get_if<GuidValue>(&parameter); guid && column.type == ColumnType::Guid) {
        return Value{Bytes(guid->bytes.begin(), guid->bytes.end())};
    }
    const auto* number = std::get_if<std::int64_t>(&parameter);
    // Every pairing allowed for the other kinds has returned by now. What is left without being an
    // integer is a mismatch, such as text for a number column or a floating number for a Currency
    // column.
    if (!number) return refused();
    if (IsIntegerType(column.type)) {
        // Any number but 0 counts as true, both stored and compared, so a condition on 2 finds the
        // same rows as one on 1.
        if (column.type == ColumnType::Boolean) return Value{*number != 0};
        const IntegerRange range = RangeOf(column.type);
        // When comparing, a number such as 2^40 against a Long column passes through and simply
        // equals nothing stored.
        if (use == Use::Store && (*number < range.low || *number > range.high)) {
            return base::Status::InvalidArgument("number out of range for column " + column.name);
        }
        return Value{*number};
    }
    // For a DateTime column the integer is a day count: 2 means 1900-01-01 at midnight.
    if (IsFloatingType(column.type) || column.type == ColumnType::DateTime) return Value{static_cast<double>(*number)};
    if (column.type == ColumnType::Currency) {
        // The amount is kept in ten-thousandths, so 5 becomes 50000. The bound is tested before
        // multiplying because signed overflow is undefined; the largest whole amount accepted is
        // 922337203685477. It applies to comparisons too, as they need the same product.
        if (*number > INT64_MAX / 10000 || *number < INT64_MIN / 10000) {
            return base::Status::InvalidArgument("number out of range for column " + column.name);
        }
        return Value{Currency{*number * 10000}};
    }
    if (column.type == ColumnType::Guid) return refused();
    // Column types not handled above end here, even for a comparison. Only null gets past them,
    // having returned at the top.
    return base::Status::Unsupported("column " + column.name + " cannot be written or compared");
}

// A number as a double for comparison, or none for text, bytes and null.
std::optional<double> AsNumber(const Value& value) {
    // Booleans become 1 or 0 and currency is scaled back, so 125000 ten-thousandths compare as
    // 12.5.
    if (const auto* b = std::get_if<bool>(&value)) return *b ? 1.0 : 0.0;
    if (const auto* c = std::get_if<Currency>(&value)) return static_cast<double>(c->ten_thousandths) / 10000.0;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value)) return *d;
    return std::nullopt;
}

// Null never matches: a condition on null is unknown, as in SQL.
bool Matches(const Value& stored, const Value& wanted, Comparison comparison) {
    if (IsNull(stored) || IsNull(wanted)) return false;
    const auto* stored_text = std::get_if<std::u16string>(&stored);
    const auto* wanted_text = std::get_if<std::u16string>(&wanted);
    // LIKE has an effect only here. MakeTest lets it through just for a text column with a text
    // pattern.
    if (stored_text && wanted_text) {
        return comparison == Comparison::Like ? TextMatchesLike(*stored_text, *wanted_text)
                                              : TextEqual(*stored_text, *wanted_text);
    }
    // Two integers are compared as integers, because as doubles neighbours beyond 2^53 can become
    // equal. The same care is taken with two currency amounts below.
    if (const auto* i = std::get_if<std::int64_t>(&stored); i && std::holds_alternative<std::int64_t>(wanted)) {
        return *i == std::get<std::int64_t>(wanted);
    }
    if (const auto* c = std::get_if<Currency>(&stored); c && std::holds_alternative<Currency>(wanted)) {
        return *c == std::get<Currency>(wanted);
    }
    if (const auto* b = std::get_if<Bytes>(&stored); b && std::holds_alternative<Bytes>(wanted)) {
        return comparison == Comparison::Equal && *b == std::get<Bytes>(wanted);
    }
    // The remaining pairs go through double: two floating numbers, two Booleans, or differing
    // number types. If either side is no number, as with text against an integer, the row does not
    // match.
    const auto a = AsNumber(stored);
    const auto b = AsNumber(wanted);
    return a && b && *a == *b;
}

// Cell has no bool, so Yes/No leaves as the integer 1 or 0. The other alternatives of Value exist
// in Cell as well and are copied unchanged.
Cell ToCell(const Value& value) {
    return std::visit(
        [](const auto& v) -> Cell {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return std::int64_t{v ? 1 : 0};
            } else {
                return v;
            }
        },
        value);
}

// The row test of a statement's condition; none when every row counts.
base::Result<std::optional<RowRequest::Test>> MakeTest(const TableAccess& table, const Statement& statement,
                                                       const Parameter* parameter) {
    // An empty optional inside a successful result means no filter, which is different from a
    // refused condition.
    if (!statement.condition) return std::optional<RowRequest::Test>();
    BASE_ASSIGN_OR_RETURN(const auto index, ColumnIndex(table, statement.condition->column));
    const ColumnInfo& column = table.columns()[index];
    const Comparison comparison = statement.condition->comparison;
    // The parameter may be dereferenced because the caller passes one whenever a condition exists.
    // A null pattern is refused here, whereas a null compared with = is accepted and matches
    // nothing.
    if (comparison == Comparison::Like &&
        (!IsTextType(column.type) || !std::holds_alternative<std::u16string>(*parameter))) {
        return base::Status::InvalidArgument("LIKE compares a text column with a text pattern");
    }
    BASE_ASSIGN_OR_RETURN(auto wanted, ToValue(column, *parameter, Use::Compare));
    // The closure owns the converted value and so does not depend on the caller's parameters
    // during the scan.
    return std::optional<RowRequest::Test>(RowRequest::Test{
        index, [wanted = std::move(wanted), comparison](const Value& stored) {
            return Matches(stored, wanted, comparison);
        }});
}

// The values a write gives, one optional per table column.
base::Result<std::vector<std::optional<Value>>> WrittenValues(const TableAccess& table, const Statement& statement,
                                                              std::span<const Parameter> parameters) {
    // An empty optional means the statement does not give the column; a given null is an optional
    // holding a null Value. Merging the two would lose the difference between leaving a column out
    // and setting it to null.
    std::vector<std::optional<Value>> values(table.columns().size());
    for (std::size_t i = 0; i < statement.columns.size(); ++i) {
        BASE_ASSIGN_OR_RETURN(const auto index, ColumnIndex(table, statement.columns[i]));
        const ColumnInfo& column = table.columns()[index];
        // Applies to INSERT and UPDATE alike, and to null as well as to numbers.
        if (column.auto_number) return base::Status::InvalidArgument("column " + column.name + " is numbered by the database");
        // Parameters follow the statement's order, values the table's. With a table of ID,
        // mb_type, mb_account and a list (mb_account, mb_type), parameter 0 lands in slot 2 and
        // parameter 1 in slot 1.
        BASE_ASSIGN_OR_RETURN(values[index], ToValue(column, parameters[i], Use::Store));
    }
    return values;
}

// The columns a SELECT reads, by index: all of them for *, else those named.
base::Result<std::vector<std::size_t>> SelectedColumns(const TableAccess& table, const Statement& statement) {
    // No names can only mean *, since the parser demands at least one column in a written list.
    if (statement.columns.empty()) return RowRequest::AllColumns(table.columns().size()).columns;
    std::vector<std::size_t> selected;
    for (const auto& name : statement.columns) {
        BASE_ASSIGN_OR_RETURN(const auto index, ColumnIndex(table, name));
        selected.push_back(index);
    }
    return selected;
}

base::Result<QueryResult> Select(TableAccess& table, const Statement& statement,
                                 std::optional<RowRequest::Test> test) {
    BASE_ASSIGN_OR_RETURN(auto selected, SelectedColumns(table, statement));
    QueryResult result;
    // Headings take the spelling of the table, so SELECT MB_ACCOUNT is headed mb_account. This has
    // to happen before selected is moved into the request.
    for (const std::size_t column : selected) {
        result.columns.push_back(table.columns()[column].name);
        result.types.push_back(table.columns()[column].type);
    }
    const RowRequest request{std::move(selected), std::move(test)};
    BASE_RETURN_IF_ERROR(table.scan(request, [&](RowId, const std::vector<Value>& row) {
        BASE_CHECK(row.size() == request.columns.size());  // the engine gives one value per asked column
        std::vector<Cell> cells;
        cells.reserve(row.size());
        for (const auto& value : row) cells.push_back(ToCell(value));
        result.rows.push_back(std::move(cells));
        return true;
    }));
    return result;
}

// Abandons the engine statement unless it was committed.
class StatementScope {
public:
    explicit StatementScope(DatabaseAccess& database) : database_(database) {}
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;
    // Covers a failed write and a failed commit, since both leave committed_ false. If begin()
    // failed there is nothing to abandon and the database is left alone.
    ~StatementScope() {
        if (begun_ && !committed_) database_.abandonStatement();
    }
    base::Status begin() {
        BASE_RETURN_IF_ERROR(database_.beginStatement());
        begun_ = true;
        return base::Status::Ok();
    }
    base::Status commit() {
        // The flag is set only after the commit succeeded; set earlier, a failed commit would no
        // longer be abandoned.
        BASE_RETURN_IF_ERROR(database_.commitStatement());
        committed_ = true;
        return base::Status::Ok();
    }

private:
    DatabaseAccess& database_;
    bool begun_ = false;
    bool committed_ = false;
};

// Rows to change are collected first, so a change never meets its own rows again.
base::Result<std::vector<RowId>> MatchingRows(TableAccess& table, std::optional<RowRequest::Test> test) {
    std::vector<RowId> rows;
    // No column values are asked for, as the ids are enough. The test names its own column by
    // index and does not need it in the list.
    BASE_RETURN_IF_ERROR(table.scan(RowRequest{{}, std::move(test)}, [&](RowId id, const std::vector<Value>&) {
        rows.push_back(id);
        return true;
    }));
    return rows;
}

base::Status Write(DatabaseAccess& database, TableAccess& table, const Statement& statement,
                   const std::vector<std::optional<Value>>& values, std::optional<RowRequest::Test> test) {
    // Declared before anything can fail, so each return below except a successful commit abandons
    // the statement and takes back the rows already changed.
    StatementScope scope(database);
    BASE_RETURN_IF_ERROR(scope.begin());
    if (statement.kind == StatementKind::Insert) {
        BASE_RETURN_IF_ERROR(table.insert(values));
    } else {
        BASE_ASSIGN_OR_RETURN(const auto rows, MatchingRows(table, std::move(test)));
        // With no matching row the loop does nothing and the statement is still committed, so such
        // a write succeeds.
        for (const RowId row : rows) {
            BASE_RETURN_IF_ERROR(statement.kind == StatementKind::Update ? table.update(row, values) : table.remove(row));
        }
    }
    return scope.commit();
}

}  // namespace

base::Result<QueryResult> ExecuteStatement(DatabaseAccess& database, std::string_view text,
                                           std::span<const Parameter> parameters) {
    BASE_ASSIGN_OR_RETURN(const auto statement, ParseStatement(text));
    // Later steps index parameters without checking: WrittenValues takes one per column and the
    // condition takes the last. This comparison is what keeps them in range.
    if (parameters.size() != statement.parameterCount()) {
        return base::Status::InvalidArgument("statement takes " + std::to_string(statement.parameterCount()) +
                                             " parameters, " + std::to_string(parameters.size()) + " given");
    }
    BASE_ASSIGN_OR_RETURN(const auto table, database.table(statement.table));
    TableAccess& target = *table;

    // The condition's value is the last parameter.
    const Parameter* condition_parameter = statement.condition ? &parameters.back() : nullptr;
    BASE_ASSIGN_OR_RETURN(auto test, MakeTest(target, statement, condition_parameter));
    if (statement.kind == StatementKind::Select) return Select(target, statement, std::move(test));

    // Done before Write so that a value that does not fit is refused with no engine statement
    // begun. A DELETE names no columns, so its list holds only empty optionals, which Write does
    // not use.
    BASE_ASSIGN_OR_RETURN(const auto values, WrittenValues(target, statement, parameters));
    BASE_RETURN_IF_ERROR(Write(database, target, statement, values, std::move(test)));
    return QueryResult{};
}

}  // namespace jet
