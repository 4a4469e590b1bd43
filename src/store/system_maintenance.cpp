// Maintenance steps on the system's own files, for callers without a files object.
#include "store/database_maintenance.h"

namespace store {

void DiscardJournal(const std::string& database_path) { DiscardJournal(*SystemMaintenanceFiles(), database_path); }

}  // namespace store
