#include "jet/table/table_access.h"

#include <algorithm>
#include <numeric>

namespace jet {

RowRequest RowRequest::AllColumns(std::size_t count) {
    RowRequest request;
    request.columns.resize(count);
    std::iota(request.columns.begin(), request.columns.end(), std::size_t{0});
    return request;
}

base::Status RowRequest::checkAgainst(std::size_t count) const {
    const auto outside = [count](std::size_t column) { return column >= count; };
    if (std::any_of(columns.begin(), columns.end(), outside) || (test && outside(test->column))) {
        return base::Status::InvalidArgument("a scan asks for a column the table does not have");
    }
    return base::Status::Ok();
}

}  // namespace jet
