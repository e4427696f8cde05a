// The built-in vocabulary of the exercise, in list order.
#pragma once

#include <array>

namespace velm {

// 23 lines, 22 distinct words: "sea" stands at 9 and at 12.
constexpr std::array<const char*, 23> kWordList = {
    "brown", "fox",   "jumped", "over",  "the",   "lazy",  "dog",   "she",
    "sells", "sea",   "shells", "by",    "sea",   "shore", "red",   "blue",
    "green", "ocean", "he",     "steel", "horse", "cow",   "donkey"};

}  // namespace velm
