#pragma once
// Windows code page 1252 <-> UTF-8, the code page of the suite's Paradox tables.
#include <string>
#include <string_view>

namespace px {

// Every byte has a character; the five bytes that code page 1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the C1 controls
// of the same number, so any byte string survives a round trip.
std::string cp1252ToUtf8(std::string_view bytes);
// Characters the code page cannot hold, and malformed UTF-8, become '?'.
std::string utf8ToCp1252(std::string_view utf8);

}  // namespace px
