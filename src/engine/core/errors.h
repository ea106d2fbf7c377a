#pragma once
// Errors that abort only the current hook or handler. The engine catches them where it calls
// game code, writes one error line naming the component, object and field, and goes on.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace tf {

// Base of the errors a hook may raise; what() is the message without context.
class HookError : public std::runtime_error {
 public:
  explicit HookError(const std::string& what, const void* where = nullptr)
      : std::runtime_error(what), where_(where) {}
  // Address of the reference or array that failed, so the caller can name the field.
  const void* where() const { return where_; }

 private:
  const void* where_;
};

// Raised when an empty reference is followed.
class EmptyReferenceError : public HookError {
 public:
  explicit EmptyReferenceError(const void* where) : HookError("reference is empty", where) {}
};

// Raised when a checked array is indexed out of range.
class IndexError : public HookError {
 public:
  IndexError(long long index, size_t size, const void* where)
      : HookError("index " + std::to_string(index) + " is out of range (size " + std::to_string(size) + ")",
                  where) {}
};

}  // namespace tf
