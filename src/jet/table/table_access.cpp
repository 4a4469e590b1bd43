/*
 * Builds and checks the column lists that scans take, and finds a single row through whatever scan
 * the derived class supplies, at the cost of visiting the rows stored before it.
 */
#include "jet/table/table_access.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

namespace jet {

RowRequest RowRequest::AllColumns(std::size_t count) {
    RowRequest request;
    request.columns.resize(count);
    std::iota(request.columns.begin(), request.columns.end(), std::size_t{0});
    return request;
}

base::Status RowRequest::checkAgainst(std::size_t count) const {
    const auto outside = [count](std::size_t column) { return column >= count; };
    // Indexes start at 0, so with a count of 3, index 3 is refused; an empty list passes.
    if (std::any_of(columns.begin(), columns.end(), outside) || (test && outside(test->column))) {
        return base::Status::InvalidArgument("a scan asks for a column the table does not have");
    }
    return base::Status::Ok();
}

base::Result<std::vector<Value>> TableAccess::readRow(RowId row, const std::vector<std::size_t>& columns) {
    RowRequest request;
    request.columns = columns;
    std::optional<std::vector<Value>> found;
    BASE_RETURN_IF_ERROR(scan(request, [&](RowId at, const std::vector<Value>& values) {
        if (at != row) return true;
        // The visitor's values last only for this call, so they are copied before the scan stops.
        found = values;
        return false;
    }));
    if (!found) return base::Status::NotFound("no row at " + std::to_string(row.page) + ":" + std::to_string(row.row));
    return std::move(*found);
}

}  // namespace jet
