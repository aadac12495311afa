// Replays what the fuzzer found (tests/fixtures/fuzz/) through the fuzz target's own
// routine: under the sanitizers this is the regression test for each finding.

#include "project_exercise.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace velmo {
namespace {

using fuzzing::ExerciseResult;

TEST(FuzzFindings, EachFindingIsReadAndDrawnOrRefused) {
    struct Expected {
        bool read;
        std::size_t pages, builds, refused, drags;
    };
    const std::map<std::string, Expected> findings = {
        // A hexagon radius of 0 makes every cell of an unbounded lattice the same point:
        // the walk added nothing for minutes. Now that page is refused at both sizes.
        {"hex-zero-size-hang.vlmo", {true, 4, 6, 2, 0}},
    };
    std::size_t replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VELMO_FIXTURES "/fuzz")) {
        const std::string name = entry.path().filename().string();
        const auto expected = findings.find(name);
        ASSERT_NE(expected, findings.end()) << name << " has no expected outcome here";
        const ExerciseResult r = fuzzing::exerciseProject(testing::readFile(entry.path()));
        const Expected& e = expected->second;
        EXPECT_EQ(r.read, e.read) << name;
        EXPECT_EQ(r.pages, e.pages) << name;
        EXPECT_EQ(r.builds, e.builds) << name;
        EXPECT_EQ(r.refused, e.refused) << name;
        EXPECT_EQ(r.drags, e.drags) << name;
        ++replayed;
    }
    EXPECT_EQ(replayed, findings.size());
}

TEST(FuzzFindings, TheRoutineDrawsAndDragsEveryPage) {
    // The same routine on a known project: each page at two sizes, each handle dragged.
    const ExerciseResult r =
        fuzzing::exerciseProject(testing::readFile(VELMO_FIXTURES "/one-of-each.vlmo"));
    EXPECT_TRUE(r.read);
    EXPECT_EQ(r.pages, 15u);
    EXPECT_EQ(r.refused, 0u);
    EXPECT_EQ(r.drags, 1u + 1u + 2u + 3u);
    EXPECT_EQ(r.builds, 2 * 15u + r.drags);
    EXPECT_FALSE(fuzzing::exerciseProject("{\"pages\": []}").read);
}

}  // namespace
}  // namespace velmo
