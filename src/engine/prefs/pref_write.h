#pragma once
// PrefWrite: one key of a store write and the value it takes, an integer or a string.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace tf {

// One key of a write_all call: an integer or a string.
struct PrefWrite {
  PrefWrite(std::string_view k, int32_t v) : key(k), value(v) {}
  PrefWrite(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
  PrefWrite(std::string_view k, const char* v) : key(k), value(std::string(v ? v : "")) {}
  PrefWrite(std::string_view k, const std::string& v) : key(k), value(v) {}
  std::string key;
  std::variant<int32_t, std::string> value;
};

}  // namespace tf
