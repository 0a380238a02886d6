#pragma once

#include <string>
#include <string_view>

namespace vemora {

// The text of a CSS string or url() argument without its backslash escapes: "\"" is a
// quote, "\41 " an "A", a backslash before a line break joins the lines.
std::string UnescapeCSS(std::string_view text);

// The text as a double-quoted CSS string that reads back as itself: quotes and
// backslashes escaped, control bytes written as hexadecimal escapes; every other byte,
// non-ASCII ones among them, as it stands.
std::string QuoteCSS(std::string_view text);

} // namespace vemora
