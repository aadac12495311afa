// `velmo` without arguments starts the editor; where it cannot, it says so and ends with 101.

#include "support/run_process.hpp"
#include "support/scoped_env.hpp"

#include <gtest/gtest.h>

namespace velmo::testing {
namespace {

// Both cases clear DISPLAY and WAYLAND_DISPLAY. The second also names a Qt platform plugin that
// does not exist, so neither case leaves the editor a display it can open.
TEST(EditorStart, WithoutADisplaySaysWhyInOneLineAndEndsWith101) {
    TempDir data;
    const struct {
        const char* name;
        std::optional<std::string> platform;
    } cases[] = {
        {"no display", std::nullopt},
        {"a platform that does not exist", "no-such-platform"},
    };
    for (const auto& c : cases) {
        ScopedEnv env;
        env.set("DISPLAY", std::nullopt);
        env.set("WAYLAND_DISPLAY", std::nullopt);
        env.set("QT_QPA_PLATFORM", c.platform);
        // Points the run at a fresh temporary folder for its data.
        env.set("VELMO_DATA_DIR", data.path().string());
        const ProcessResult r = runProcess(VELMO_BIN, {});
        EXPECT_EQ(r.status, 101) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        ASSERT_FALSE(r.err.empty()) << c.name;
        // Exactly one newline, so the whole reason fits on a single line of standard error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find("an error occurred while running the application"), std::string::npos)
            << c.name << ": " << r.err;
    }
}

}  // namespace
}  // namespace velmo::testing
