#pragma once

// One fuzz target: what must hold for any input to one of our readers. Each target source
// defines CheckInput; the same source builds as a libFuzzer target (clang, VESK_FUZZ=ON,
// LibFuzzerMain.cpp) and as a plain program of the default run (FuzzDriver.cpp) that feeds
// the seed corpus and a few thousand fixed mutations of it.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk::fuzz {

/// Empty when every property holds for the input, else what broke.
std::string CheckInput(const std::uint8_t* data, std::size_t size);

} // namespace vesk::fuzz
