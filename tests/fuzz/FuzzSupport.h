#pragma once
// Shared by the libFuzzer targets: quiet logging and a check that stops the run as a crash
// when an input breaks a rule the code promises, so the fuzzer keeps the input.
//
//   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
//       const std::string_view bytes = tarsuvo_fuzz::Bytes(data, size);
//       FUZZ_CHECK(Decode(bytes).size() <= bytes.size(), "decoded more than it read");
//       return 0;
//   }

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"

namespace tarsuvo_fuzz {

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Millions of inputs each log a line or two: echo them only when TARSUVO_FUZZ_LOG is set
// (to read what one input does). The in-memory buffer still takes every line.
inline void QuietLog() { eng::Log::SetEcho(std::getenv("TARSUVO_FUZZ_LOG") != nullptr); }

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", file, line, what);
    std::abort();
}

}  // namespace tarsuvo_fuzz

#define FUZZ_CHECK(condition, what) \
    do {                            \
        if (!(condition)) ::tarsuvo_fuzz::Fail(what, __FILE__, __LINE__); \
    } while (false)
