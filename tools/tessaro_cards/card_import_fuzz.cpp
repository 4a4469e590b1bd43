// Import files are outside input: whatever the bytes, reading gives records or
// problems, never a crash, and every record read writes back to the same fields.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/check.h"
#include "base/utf8.h"
#include "card_csv.h"
#include "card_transfer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto records = cardtool::ParseCsv(text);
    if (records.ok()) {
        for (const cardtool::CsvRecord& record : records.value()) {
            // After a first line, so that a field cannot pass for a byte order mark.
            auto again = cardtool::ParseCsv("x\r\n" + cardtool::CsvLine(record.fields));
            BASE_CHECK(again.ok() && again.value().size() == 2 && again.value()[1].fields == record.fields);
        }
    }
    const cardtool::ImportPlan plan = cardtool::ReadImportFile(text);
    BASE_CHECK(plan.records.size() + plan.problems.size() <= std::max<std::size_t>(records.ok() ? records.value().size() : 1, 1));
    auto cp936 = base::utf8::ToCp936(text);
    if (cp936.ok()) BASE_CHECK(base::utf8::FromCp936(cp936.value()) == text);
    return 0;
}
