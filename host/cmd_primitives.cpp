// velmo primitives FILE.vlmo [--page N] [--pdf-size]: each page's drawing elements as JSON Lines.

#include "host/cli_support.hpp"

#include <ostream>
#include <variant>

namespace velmo::cli {

namespace {

// A primitive with `k` and exactly the fields its build set.
Json primitiveJson(const Primitive& prim) {
    Json j = {{"k", kindName(prim)}};
    std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                j["x1"] = p.x1, j["y1"] = p.y1, j["x2"] = p.x2, j["y2"] = p.y2;
                if (p.color) j["color"] = *p.color;
                if (p.weight) j["weight"] = *p.weight;
                if (p.opacity) j["opacity"] = *p.opacity;
                if (p.dash) j["dash"] = {(*p.dash)[0], (*p.dash)[1]};
            } else {
                if constexpr (std::is_same_v<T, Circle>) {
                    j["cx"] = p.cx, j["cy"] = p.cy, j["r"] = p.r;
                } else {
                    j["x"] = p.x, j["y"] = p.y, j["w"] = p.w, j["h"] = p.h;
                }
                if (p.fill) j["fill"] = *p.fill;
                if (p.stroke) j["stroke"] = *p.stroke;
                if (p.weight) j["weight"] = *p.weight;
            }
        },
        prim);
    return j;
}

}  // namespace

int cmdPrimitives(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, {"--page"}, {"--pdf-size"});
    if (o.positional.size() != 1) throw UsageError{"primitives takes one project file"};
    const std::string& path = o.positional[0];
    const std::string* pageOption = o.value("--page");
    const std::size_t pageNumber =
        pageOption ? static_cast<std::size_t>(parsePageNumber(*pageOption)) : 0;
    const auto project = readProject(path, err);
    if (!project) return kExitRefused;

    std::size_t first = 0, last = project->pages.size();
    if (pageNumber) {
        if (pageNumber > project->pages.size())
            throw UsageError{"page " + *pageOption + " is not in the project (it has " +
                             std::to_string(project->pages.size()) + " pages)"};
        first = pageNumber - 1;
        last = pageNumber;
    }
    // Everything is built before anything is printed: a refused page prints nothing.
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        const Page& page = project->pages[i];
        const PageSize size = o.has("--pdf-size") ? pdfPageSize(page) : pageSize(page);
        const auto prims = buildPage(page, size, page.lineWeight());
        if (!prims)
            return refuse(err, path, "page " + std::to_string(i + 1) + ": " + kTooDenseMessage);
        Json line = {{"page", i + 1}};
        const Json* tid = page.has("templateId") ? &page.data().at("templateId") : nullptr;
        line["templateId"] = tid && tid->is_string() ? *tid : Json();
        line["width"] = size.width;
        line["height"] = size.height;
        Json list = Json::array();
        for (const Primitive& p : *prims)
            list.push_back(primitiveJson(p));
        line["primitives"] = std::move(list);
        text += toJsonText(line);
        text += '\n';
    }
    out << text;
    return kExitOk;
}

}  // namespace velmo::cli
