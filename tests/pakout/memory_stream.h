// A StreamIo over bytes in memory: the input handed out in pieces of a chosen
// size, the output gathered, an optional cap on the output.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pakout/stream_decoder.h"

namespace pakout_test {

class MemoryStream : public pakout::StreamIo {
 public:
  MemoryStream(std::vector<uint8_t> input, size_t piece)
      : input_(std::move(input)), piece_(piece) {}

  size_t Input(const uint8_t*& bytes) override {
    size_t n = std::min(piece_, input_.size() - taken_);
    bytes = input_.data() + taken_;
    taken_ += n;
    return n;
  }
  void Unused(size_t count) override {
    ++unused_calls;
    unused = count;
  }
  void Output(const uint8_t* bytes, size_t count) override {
    output.insert(output.end(), bytes, bytes + count);
  }
  bool Stopped() const override { return output.size() > output_cap; }

  // Input bytes that belong to the stream: those taken less those given back.
  size_t used() const { return taken_ - unused; }

  std::vector<uint8_t> output;
  size_t output_cap = SIZE_MAX;
  size_t unused = 0;
  int unused_calls = 0;

 private:
  std::vector<uint8_t> input_;
  size_t piece_;
  size_t taken_ = 0;
};

}  // namespace pakout_test
