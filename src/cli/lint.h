#pragma once

#include <string>
#include <vector>

namespace vemora {

// "vemora-css lint [--json] FILE...": the checker's problems of each style sheet or
// document, one "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]" line each or a JSON array.
// Returns 0 without problems, 1 with problems, 2 when a file or the grammar data cannot
// be read.
int Lint(const std::vector<std::string> &args);

} // namespace vemora
