// Texts reach the engine as Windows-1251 bytes; the game keeps its Russian
// texts readable in the source as UTF-8 and converts them once, at start-up.
#pragma once

#include <string>
#include <string_view>

// Converts UTF-8 to Windows-1251. A character the code page lacks, and a
// malformed UTF-8 sequence, each become one '?'.
std::string Utf8ToCp1251(std::string_view utf8);
