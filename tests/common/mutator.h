#pragma once
// Seeded mutations of text inputs, for tests that feed a parser thousands of damaged files and
// check that each one is either taken or refused with a clean error. One seed gives one sequence
// on every machine.
//
//   fuzz::Mutator m(seed, {.words = {"\"children\": [", "{\"prefab\": \"prefabs/crate\"}"},
//                          .nesting = {{"[", "]"}}});
//   for (int i = 0; i < 3000; ++i) Check(m.Mutate(corpus[m.Below(corpus.size())]));
//
// Byte-level mutations work on any text: truncation, flipped bits, random bytes put in, spans
// deleted, repeated or swapped. Structure-level ones use what the caller says of the format:
// `words` to splice in or put in place of a token (keywords, whole fragments that make wrong types
// or references and cycles), `extremes` to put in place of a number, `nesting` pairs to wrap a
// span in up to thousands of levels. A line-based format gives commands as words and no nesting.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

struct Dictionary {
  std::vector<std::string> words;
  std::vector<std::string> extremes = {"1e999", "-1e999", "1e300", "-1e300", "1e39", "1.6e17", "1e10", "3000000000",
                                       "2147483647", "-2147483648", "-2147483649", "9223372036854775808",
                                       "18446744073709551616", "1e-400", "-0", "0.0000001", "NaN", "inf", "-", "1e",
                                       "0x10", "00"};
  std::vector<std::pair<std::string, std::string>> nesting;
};

class Mutator {
 public:
  Mutator(uint64_t seed, Dictionary dict) : rng_(seed), dict_(std::move(dict)) {}

  // A random number below n (n > 0).
  size_t Below(size_t n) { return size_t(rng_() % n); }

  // `input` with one mutation, sometimes two or three.
  std::string Mutate(std::string_view input) {
    std::string s(input);
    for (size_t n = Below(3) ? 1 : 2 + Below(2); n > 0; --n) MutateOnce(s);
    return s;
  }

 private:
  void MutateOnce(std::string& s) {
    // Byte-level kinds (0 to 5) once each, the structure-level ones (6 to 9) three times: they
    // mostly keep the text's shape, so more inputs get past the parser.
    static constexpr int kKinds[] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9};
    switch (kKinds[Below(std::size(kKinds))]) {
      case 0:  // truncated
        s.resize(Below(s.size() + 1));
        break;
      case 1:  // bits flipped
        if (!s.empty())
          for (size_t k = 1 + Below(4); k > 0; --k) s[Below(s.size())] ^= char(1u << Below(8));
        break;
      case 2: {  // random bytes put in
        std::string bytes;
        for (size_t k = 1 + Below(8); k > 0; --k) bytes += kPunct[Below(sizeof kPunct - 1)];
        if (Below(2)) bytes[0] = char(Below(256));
        s.insert(Below(s.size() + 1), bytes);
        break;
      }
      case 3: {  // a span deleted
        size_t at = Below(s.size() + 1);
        s.erase(at, Below(s.size() - at + 1) / (1 + Below(8)));
        break;
      }
      case 4: {  // a span repeated, a short one up to a few hundred times
        auto [at, len] = Span(s);
        std::string copy = s.substr(at, len);
        size_t times = len <= 64 && Below(4) == 0 ? 1 + Below(300) : 1;
        for (size_t k = 0; k < times; ++k) s.insert(at, copy);
        break;
      }
      case 5: {  // a span moved
        auto [at, len] = Span(s);
        std::string moved = s.substr(at, len);
        s.erase(at, len);
        s.insert(Below(s.size() + 1), moved);
        break;
      }
      case 6: {  // a number made extreme (or put in, when there is none)
        std::vector<std::pair<size_t, size_t>> numbers = Numbers(s);
        const std::string& x = dict_.extremes[Below(dict_.extremes.size())];
        if (numbers.empty()) {
          s.insert(Below(s.size() + 1), x);
        } else {
          auto [at, len] = numbers[Below(numbers.size())];
          s.replace(at, len, x);
        }
        break;
      }
      case 7: {  // a word put in: at the head of a list (an element more), or anywhere
        if (dict_.words.empty()) break;
        const std::string& w = dict_.words[Below(dict_.words.size())];
        auto [at, len] = Bracketed(s);
        if (Below(4) && len >= 2 && s[at] == '[') {
          size_t next = s.find_first_not_of(" \t\r\n", at + 1);
          s.insert(at + 1, next != std::string::npos && s[next] == ']' ? w : w + ", ");
        } else {
          s.insert(Below(s.size() + 1), w);
        }
        break;
      }
      case 8: {  // a value turned into a word: a wrong type, another name, a reference, a cycle
        if (dict_.words.empty()) break;
        const std::string& w = dict_.words[Below(dict_.words.size())];
        // A bracketed word takes the place of a bracketed value more often than not, so the text
        // keeps its shape.
        bool bracketed = !w.empty() && (w[0] == '{' || w[0] == '[');
        auto [at, len] = bracketed != (Below(4) == 0) ? Bracketed(s) : Token(s);
        s.replace(at, len, w);
        break;
      }
      case 9: {  // a span or a bracketed value nested deep
        if (dict_.nesting.empty()) break;
        const auto& [open, close] = dict_.nesting[Below(dict_.nesting.size())];
        static constexpr size_t kDepths[] = {2, 20, 120, 600, 5000};
        size_t depth = kDepths[Below(std::size(kDepths))];
        auto [at, len] = Below(4) ? Bracketed(s) : Span(s);
        std::string opens, closes;
        for (size_t k = 0; k < depth; ++k) opens += open, closes += close;
        s.insert(at + len, closes);
        s.insert(at, opens);
        break;
      }
    }
  }

  // A random span: short more often than long.
  std::pair<size_t, size_t> Span(const std::string& s) {
    size_t at = Below(s.size() + 1);
    size_t room = s.size() - at;
    size_t len = Below(2) ? Below(std::min<size_t>(room, 16) + 1) : Below(room + 1);
    return {at, len};
  }

  // Every number: digits with their sign, point and exponent.
  static std::vector<std::pair<size_t, size_t>> Numbers(const std::string& s) {
    std::vector<std::pair<size_t, size_t>> out;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    auto part = [&](char c) { return digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; };
    for (size_t i = 0; i < s.size();) {
      if (!digit(s[i]) && !(s[i] == '-' && i + 1 < s.size() && digit(s[i + 1]))) {
        ++i;
        continue;
      }
      size_t j = i + 1;
      while (j < s.size() && part(s[j])) ++j;
      out.emplace_back(i, j - i);
      i = j;
    }
    return out;
  }

  // A quoted string or a run of word characters; a random span when there is none.
  std::pair<size_t, size_t> Token(const std::string& s) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'; };
    std::vector<std::pair<size_t, size_t>> tokens;
    for (size_t i = 0; i < s.size();) {
      size_t j = i;
      if (s[i] == '"') {
        j = s.find('"', i + 1);
        j = j == std::string::npos ? s.size() : j + 1;
      } else {
        while (j < s.size() && word(s[j])) ++j;
      }
      if (j > i) tokens.emplace_back(i, j - i);
      i = std::max(j, i + 1);
    }
    return tokens.empty() ? Span(s) : tokens[Below(tokens.size())];
  }

  // A value in brackets, from an opening bracket to the one that closes it (quoted strings
  // skipped); a random span when there is none.
  std::pair<size_t, size_t> Bracketed(const std::string& s) {
    std::vector<size_t> opens;
    bool quoted = false;
    for (size_t i = 0; i < s.size(); ++i) {
      if (quoted) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') quoted = false;
      } else if (s[i] == '"') {
        quoted = true;
      } else if (s[i] == '{' || s[i] == '[') {
        opens.push_back(i);
      }
    }
    if (opens.empty()) return Span(s);
    size_t at = opens[Below(opens.size())];
    size_t depth = 0;
    quoted = false;
    for (size_t i = at; i < s.size(); ++i) {
      if (quoted) {
        if (s[i] == '\\') ++i;
        else if (s[i] == '"') quoted = false;
      } else if (s[i] == '"') {
        quoted = true;
      } else if (s[i] == '{' || s[i] == '[') {
        ++depth;
      } else if ((s[i] == '}' || s[i] == ']') && --depth == 0) {
        return {at, i + 1 - at};
      }
    }
    return {at, s.size() - at};
  }

  static constexpr char kPunct[] = "{}[]\",:\\ \n\t0123456789-+.eE/\x7f";

  std::mt19937_64 rng_;
  Dictionary dict_;
};

}  // namespace fuzz
