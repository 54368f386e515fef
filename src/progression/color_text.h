#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

// The stored form of a glow colour: "RGBA(0.000, 0.682, 0.934, 1.000)", every channel with three
// decimals and a point, whatever the machine's locale.
namespace ColorText {

// Every "RGBA(" and ")" removed, the rest split at ",", the first four pieces read as decimal
// numbers (blanks around them allowed). Nothing when a piece is missing, is not a whole number
// text, or is not finite.
std::optional<glm::vec4> parse(const std::string& text);

// The stored form of c. A non-finite channel is written as 0 so the text always reads back.
std::string format(const glm::vec4& c);

}  // namespace ColorText
