#pragma once
// UTF-8 helpers for texts and input fields. Invalid bytes count as one character each.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::utf8 {

// The code points of `s`; an invalid byte becomes U+FFFD.
std::vector<uint32_t> Decode(std::string_view s);
void Append(std::string& out, uint32_t cp);
size_t Length(std::string_view s);
// The first `n` characters.
std::string Prefix(std::string_view s, size_t n);
// Without its last character.
std::string DropLast(std::string_view s);

}  // namespace engine::utf8
