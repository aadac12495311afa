#pragma once
// What the project fuzz target does with one input: read it as a .vlmo document, then
// build every page at its screen and PDF sizes and drag each of its handles. Shared
// with the unit test that replays the fuzzer's findings.

#include "project/document.hpp"
#include "project/page.hpp"

#include <cstddef>
#include <string_view>

namespace velmo::fuzzing {

struct ExerciseResult {
    bool read = false;           // the text is a project
    std::size_t pages = 0;       // pages in it
    std::size_t builds = 0;      // builds that drew (or drew nothing)
    std::size_t refused = 0;     // builds refused as too dense
    std::size_t primitives = 0;  // drawing elements of the builds that drew
    std::size_t drags = 0;       // handles dragged
};

inline void countBuild(ExerciseResult& r, const Page& page, PageSize size) {
    if (const auto prims = buildPage(page, size, page.lineWeight())) {
        // Refusals are decided on the estimate: a build past it is a finding.
        if (static_cast<double>(prims->size()) > pageElementEstimate(page, size)) __builtin_trap();
        ++r.builds;
        r.primitives += prims->size();
    } else {
        ++r.refused;
    }
}

inline ExerciseResult exerciseProject(std::string_view text) {
    ExerciseResult r;
    const auto read = projectFromJson(text);
    if (!read.project) return r;
    r.read = true;
    r.pages = read.project->pages.size();
    for (const Page& page : read.project->pages) {
        const PageSize size = pageSize(page);
        countBuild(r, page, size);
        countBuild(r, page, pdfPageSize(page));
        const PageBuild args = pageBuildArgs(page);
        if (!args.tmpl || !args.tmpl->handles || !args.tmpl->setHandle) continue;
        // Drag each handle a little off its place, as a pointer would, and draw the result.
        for (const Handle& h : args.tmpl->handles(args.params, size.width, size.height)) {
            Page dragged = page;
            dragged.set("params", args.tmpl->setHandle(args.params, h.key, h.x + 7.5, h.y - 12.5,
                                                       size.width, size.height));
            ++r.drags;
            countBuild(r, dragged, size);
        }
    }
    return r;
}

}  // namespace velmo::fuzzing
