// libFuzzer target: arbitrary text through the .vlmo reader and every page's builds.

#include "project_exercise.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmo::fuzzing::exerciseProject({reinterpret_cast<const char*>(data), size});
    return 0;
}
