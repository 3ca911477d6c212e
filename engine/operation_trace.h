// The operation trace: the names of the engine operations now running,
// innermost last, so that a fatal error can say where it happened and which
// operation the program itself called.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

class OperationTrace {
 public:
  // Operations nest at most three deep (CloseIndex, CloseFile, PutRec); the
  // room beyond that is only a margin.
  static constexpr size_t kCapacity = 8;

  void Push(const char* name) {
    if (size_ < kCapacity) names_[size_] = name;
    ++size_;
  }
  void Pop() {
    if (size_ > 0) --size_;
  }
  void Clear() { size_ = 0; }
  size_t Size() const { return size_ < kCapacity ? size_ : kCapacity; }
  bool Empty() const { return size_ == 0; }
  std::string_view Innermost() const { return Empty() ? std::string_view() : names_[Size() - 1]; }
  std::string_view Outermost() const { return Empty() ? std::string_view() : names_[0]; }

 private:
  const char* names_[kCapacity] = {};
  size_t size_ = 0;
};

// Adds an operation's name to the engine's trace for the scope's lifetime.
class TraceScope {
 public:
  explicit TraceScope(const char* name);
  ~TraceScope();
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
};

}  // namespace engine
