// Texts the program keeps scrambled and turns back into plain text only when it shows
// them: the footer line and a line of the notes message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velm {

// Each byte is XOR-ed with a key that moves on by 7 from one byte to the next.
std::string Unscramble(const std::uint8_t* bytes, std::size_t count);

std::string FooterText();
std::string NotesLine2();

}  // namespace velm
