#pragma once
// Whether what the person made is kept in local storage, and why not.

#include <string>

namespace velmo {

struct KeepState {
    bool kept = true;
    std::string reason;  // why not, in a person's words; empty when kept

    static KeepState notKept(std::string why) { return {false, std::move(why)}; }
    bool operator==(const KeepState&) const = default;
};

}  // namespace velmo
