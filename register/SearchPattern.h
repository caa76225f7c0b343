#pragma once

#include <string>
#include <string_view>

namespace tolvik::reg {

// A search text as the register's queries take it: as text, whatever it holds.

// The LIKE pattern of rows holding text anywhere, for LIKE ... ESCAPE '\': '%', '_' and '\'
// of the text each after a '\', so that they match themselves.
std::string LikeContaining(std::string_view text);

// The full-text index's query of rows holding text anywhere: one phrase in double quotes,
// its double quotes doubled, so that no character of it is an operator.
std::string MatchPhrase(std::string_view text);

// Whether the trigram index can find text: three characters (code points of UTF-8) or more.
bool IndexCanFind(std::string_view text);

} // namespace tolvik::reg
