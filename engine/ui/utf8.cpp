/*
 * Converts between UTF-8 bytes and code points, and measures and cuts strings by character.
 * Decode, Length and Prefix all walk the string with SeqLen and step one byte where it returns 0,
 * so they agree on where each character starts. DropLast relies on that agreement when it feeds
 * Length's count to Prefix.
 */
#include "engine/ui/utf8.h"

namespace engine::utf8 {
namespace {
// Length in bytes of the character at s[i], or 0 when it is not a valid sequence.
size_t SeqLen(std::string_view s, size_t i, uint32_t* cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  uint32_t v;
  if (c < 0x80) {
    *cp = c;
    return 1;
  } else if ((c & 0xe0) == 0xc0) {
    n = 2;
    v = c & 0x1f;
  } else if ((c & 0xf0) == 0xe0) {
    n = 3;
    v = c & 0x0f;
  } else if ((c & 0xf8) == 0xf0) {
    n = 4;
    v = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused, so a final E2 82 decodes as two
  // U+FFFD, one for each byte.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xc0) != 0x80) return 0;
    // Each continuation byte adds six low bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    v = (v << 6) | (d & 0x3f);
  }
  *cp = v;
  return n;
}
}  // namespace

std::vector<uint32_t> Decode(std::string_view s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    uint32_t cp;
    size_t n = SeqLen(s, i, &cp);
    out.push_back(n ? cp : 0xfffd);
    i += n ? n : 1;
  }
  return out;
}

void Append(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    // U+00E9 becomes C3 A9: the top bits, 3, go into the lead byte and the low six, 0x29, into the
    // second.
    out += char(0xc0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += char(0xe0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  } else {
    out += char(0xf0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3f));
    out += char(0x80 | ((cp >> 6) & 0x3f));
    out += char(0x80 | (cp & 0x3f));
  }
}

size_t Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) {
    uint32_t cp;
    size_t k = SeqLen(s, i, &cp);
    i += k ? k : 1;
  }
  return n;
}

std::string Prefix(std::string_view s, size_t count) {
  size_t i = 0;
  for (size_t n = 0; n < count && i < s.size(); ++n) {
    uint32_t cp;
    size_t k = SeqLen(s, i, &cp);
    i += k ? k : 1;
  }
  return std::string(s.substr(0, i));
}

std::string DropLast(std::string_view s) {
  size_t n = Length(s);
  return n ? Prefix(s, n - 1) : std::string();
}

}  // namespace engine::utf8
