// ResultSet: the rows of one query, read forward one row at a time by column name.
// It is positioned on the first row as soon as it exists; a result without rows is
// at its end at once. Reading never fails: an unknown column or a null value reads
// as an empty text or 0. close() (or destruction) releases the rows; each row is
// released as soon as next() leaves it, so reading a large table into another form
// does not hold two copies of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "jet/sql/statement_executor.h"

namespace store {

class ResultSet {
public:
    explicit ResultSet(jet::QueryResult result);

    bool atEnd() const;
    void next();
    std::string readText(std::string_view column) const;  // code page 936 bytes
    std::int32_t readInteger(std::string_view column) const;
    void close();

private:
    const jet::Cell* cell(std::string_view column) const;

    jet::QueryResult result_;
    std::size_t row_ = 0;
};

}  // namespace store
