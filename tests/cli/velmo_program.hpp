#pragma once
// The built `velmo`, run to completion (VELMO_BIN is the test program's definition).

#include "support/run_process.hpp"

#include <string>
#include <vector>

namespace velmo::testing {

inline ProcessResult velmo(const std::vector<std::string>& args) {
    return runProcess(VELMO_BIN, args);
}

}  // namespace velmo::testing
