// Fuzzes the Jet 4 engine through a card file built once (rows with long values, an
// update, a delete): the input is a list of edits to it, and the edited file is
// opened, then read, compacted or written as jet_fuzz does with whole files. A run
// costs one card file's work, so this program is slower than jet_fuzz; it is what
// gives small inputs long values and filled indexes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "cards/card_schema.h"
#include "jet/sql/statement_executor.h"
#include "jet/storage/file.h"
#include "jet/table/database.h"
#include "jet/tools/template_builder.h"
#include "jet_file_runs.h"

namespace {

// A card file such as the program leaves after some use.
const jet::Bytes& CardFile() {
    static const jet::Bytes bytes = [] {
        auto file = std::make_unique<jet::MemFile>(jet::BuildTemplate(u"", cards::CardSchema()).value());
        const jet::MemFile& contents = *file;
        auto db = jet::Database::Open(std::move(file), u"");
        constexpr char kInsert[] =
            "INSERT INTO mb_data (mb_type, mb_account, mb_sn, mb_xandy, mb_text, mb_letter) VALUES (?, ?, ?, ?, ?, ?)";
        for (int i = 1; i <= 8; ++i) {
            const std::u16string n(1, static_cast<char16_t>(u'0' + i));
            const std::vector<jet::Parameter> values{u"type" + n, u"acct" + n, u"sn" + n, u"x",
                                                     std::u16string(static_cast<std::size_t>(i * i * 60), u'm'), u"A,B"};
            (void)jet::ExecuteStatement(*db.value(), kInsert, values).ok();
        }
        const struct {
            const char* statement;
            std::vector<jet::Parameter> values;
        } wear[] = {
            {"INSERT INTO mb_types (mb_type) VALUES (?)", {u"t"}},
            {"UPDATE mb_data SET mb_xandy = ? WHERE mb_account = ?", {std::u16string(200, u'y'), u"acct3"}},
            {"DELETE FROM mb_data WHERE mb_account = ?", {u"acct5"}},
        };
        for (const auto& w : wear) (void)jet::ExecuteStatement(*db.value(), w.statement, w.values).ok();
        return contents.contents();
    }();
    return bytes;
}

// The card file with the input's edits: each is an offset (3 bytes, wrapped to the
// file), a length (1 byte, up to 64) and that many bytes to put there.
jet::Bytes EditedCardFile(jet::ByteView edits) {
    jet::Bytes file = CardFile();
    for (std::size_t at = 0; at + 4 <= edits.size();) {
        const std::size_t offset =
            (edits.u8(at) | std::size_t{edits.u8(at + 1)} << 8 | std::size_t{edits.u8(at + 2)} << 16) % file.size();
        const std::size_t length =
            std::min({std::size_t{edits.u8(at + 3)} % 65, edits.size() - at - 4, file.size() - offset});
        std::memcpy(file.data() + offset, edits.data() + at + 4, length);
        at += 4 + length;
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const jet::ByteView input(data, size);
    if (size < 4) return 0;
    const jet::Bytes edited = EditedCardFile(input);
    jet_fuzz::FuzzFile(edited, size);
    return 0;
}
