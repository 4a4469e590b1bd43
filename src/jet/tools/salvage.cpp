#include "jet/tools/salvage.h"

namespace jet {

std::size_t SalvageReport::rowsSaved() const noexcept {
    std::size_t rows = 0;
    for (const SalvagedTable& table : tables) rows += table.rows_saved;
    return rows;
}

base::Result<SalvageResult> Salvage(ByteView, const SalvageOptions&) {
    return base::Status::Unsupported("salvage is not built yet");
}

base::Result<SalvageReport> SalvageFile(const std::string&, const std::string&, const SalvageOptions&) {
    return base::Status::Unsupported("salvage is not built yet");
}

}  // namespace jet
