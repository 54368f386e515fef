#pragma once

#include <string>

// Percentages as the loading overlay and the progress bar show them. The fraction is taken
// times 100 in double precision with a tolerance of 1/10000 of a percent, so float noise never
// moves a whole number (0.3f is 30%, not 31%); NaN reads as 0.

// The smallest whole number not below fraction × 100, then "%": 0.9 → "90%", 0.901 → "91%".
std::string percentCeil(float fraction);
// fraction × 100 truncated toward zero, then "%": 0.999 → "99%".
std::string percentTruncated(float fraction);
