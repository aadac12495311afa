#pragma once
// The stream of states a dragging writer autosaves: state k is a fixed 100-page project
// whose first page has its spacing at k. The writer reports each write on a pipe.

#include "project/project.hpp"

#include <cstdint>
#include <string>

namespace velmo::testing {

inline Project streamState(std::int64_t k) {
    Project p{"drag", {}};
    for (int copy = 0; copy < 5; ++copy)
        for (Page page : expandPreset(startupPreset())) {
            page.set("id", "p" + std::to_string(p.pages.size()));
            p.pages.push_back(std::move(page));
        }
    Json params = p.pages[0].params();
    params["spacing"] = k;
    p.pages[0].set("params", std::move(params));
    return p;
}

// One report, written whole to the pipe after each write of state k.
struct WriteReport {
    std::int64_t k = 0;
    std::int32_t stored = 0;  // 1 when the storage took the write
    std::int32_t unused = 0;
};

// The file descriptor the writer reports on.
inline constexpr int kReportFd = 3;

}  // namespace velmo::testing
