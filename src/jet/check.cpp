/*
 * Returns a default-constructed report without reading the database passed in.
 */
#include "jet/check.h"

namespace jet {

CheckReport CheckDatabase(Database&) { return {}; }

}  // namespace jet
