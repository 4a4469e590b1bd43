/*
 * BuildTemplate answers every call with Unsupported and produces no bytes.
 */
#include "jet/template_builder.h"

namespace jet {

base::Result<Bytes> BuildTemplate(std::u16string_view) { return base::Status::Unsupported("not yet"); }

}  // namespace jet
