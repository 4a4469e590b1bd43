// The tool's commands, each on a session whose database and arguments are set; each
// returns the exit code after reporting any problem.
#pragma once

#include "tool_session.h"

namespace cardtool {

// Reading: they open the database read-only, beside a running program.
int ListCards(ToolSession& session);
int ShowCard(ToolSession& session);
int QueryCard(ToolSession& session);
int ExportFile(ToolSession& session);

// Writing: they create the database when it is missing and refuse beside a running program.
int AddCard(ToolSession& session);
int ImportFile(ToolSession& session);

// Reads a damaged database without writing it and saves its cards into a new file.
int SalvageCards(ToolSession& session);

}  // namespace cardtool
