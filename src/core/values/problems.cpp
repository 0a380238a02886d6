/*
 * Gives each severity its lower-case word; a value outside the enum reads as "error".
 */
#include "core/values/problems.h"

namespace vemora {

std::string_view SeverityText(TSeverity severity)
{
    switch (severity) {
    case TSeverity::svInfo: return "info";
    case TSeverity::svWarning: return "warning";
    case TSeverity::svError: return "error";
    }
    return "error";
}

} // namespace vemora
