// velmo primitives FILE.vlmo [--page N] [--pdf-size]: each page's drawing elements as JSON Lines.

#include "host/cli_support.hpp"

#include <ostream>
#include <variant>

namespace velmo::cli {

namespace {

// A primitive as compact JSON: `k` and exactly the fields its build set, in the model's
// order. Written directly: an object per element would cost several times the time and
// memory of the text.
void appendPrimitive(std::string& out, const Primitive& prim) {
    // "k" always opens the object, so each later field is written with a leading comma, e.g. ,"r":
    // followed by formatNumber's text for the radius.
    const auto number = [&](const char* key, double value) {
        out += ",\"";
        out += key;
        out += "\":";
        out += formatNumber(value);
    };
    // An empty optional writes nothing, so the object holds only the fields that were set. Doubles
    // go through formatNumber; any other type goes through toJsonText.
    const auto optional = [&](const char* key, const auto& value) {
        if (!value) return;
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, double>) {
            number(key, *value);
        } else {
            out += ",\"";
            out += key;
            out += "\":";
            out += toJsonText(*value);
        }
    };
    out += "{\"k\":\"";
    out += kindName(prim);
    out += '"';
    std::visit(
        [&](const auto& p) {
            using T = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<T, Line>) {
                number("x1", p.x1), number("y1", p.y1), number("x2", p.x2), number("y2", p.y2);
                optional("color", p.color);
                optional("weight", p.weight);
                optional("opacity", p.opacity);
                // The dash is written as a two-number array from its first two entries.
                if (p.dash) {
                    out += ",\"dash\":[" + formatNumber((*p.dash)[0]) + ',' +
                           formatNumber((*p.dash)[1]) + ']';
                }
            } else {
                // A Circle is written as centre and radius, and every other non-Line kind as a box
                // of x, y, w, h. All of these share fill, stroke and weight.
                if constexpr (std::is_same_v<T, Circle>) {
                    number("cx", p.cx), number("cy", p.cy), number("r", p.r);
                } else {
                    number("x", p.x), number("y", p.y), number("w", p.w), number("h", p.h);
                }
                optional("fill", p.fill);
                optional("stroke", p.stroke);
                optional("weight", p.weight);
            }
        },
        prim);
    out += '}';
}

}  // namespace

int cmdPrimitives(const CommandArgs& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, {"--page"}, {"--pdf-size"});
    if (o.positional.size() != 1) throw UsageError{"primitives takes one project file"};
    const std::string& path = o.positional[0];
    const std::string* pageOption = o.value("--page");
    // 0 stands for no --page, so every page is printed; a given number counts from 1.
    const std::size_t pageNumber =
        pageOption ? static_cast<std::size_t>(parsePageNumber(*pageOption)) : 0;
    const auto project = readProject(path, err);
    if (!project) return kExitRefused;
    // With --pdf-size, pages are measured as the PDF export sizes them. The same function feeds
    // both the density check and the build, so the two agree.
    const auto sizeOf = o.has("--pdf-size") ? pdfPageSize : pageSize;

    std::size_t first = 0, last = project->pages.size();
    if (pageNumber) {
        // For example, --page 5 on a 3-page project is a usage error, while --page 2 gives first 1
        // and last 2.
        if (pageNumber > project->pages.size())
            throw UsageError{"page " + *pageOption + " is not in the project (it has " +
                             std::to_string(project->pages.size()) + " pages)"};
        first = pageNumber - 1;
        last = pageNumber;
    }
    // Decided before anything is printed, so that a refusal prints nothing; then each page
    // is printed as soon as it is built, so that only one page is held at a time.
    if (pageNumber) {
        const Page& page = project->pages[first];
        // Written as !(estimate <= budget) so that a NaN estimate is also refused.
        if (!(pageElementEstimate(page, sizeOf(page)) <= static_cast<double>(kPrimitiveBudget)))
            return refuse(err, path,
                          "page " + std::to_string(pageNumber) + ": " + kTooDenseMessage);
    } else if (auto refusal = documentRefusal(project->pages, sizeOf)) {
        return refuse(err, path, *refusal);
    }
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        const Page& page = project->pages[i];
        const PageSize size = sizeOf(page);
        const auto prims = buildPage(page, size, page.lineWeight());
        // A page that passed the estimate can still fail to build; any pages already written to
        // out stay written.
        if (!prims)
            return refuse(err, path, "page " + std::to_string(i + 1) + ": " + kTooDenseMessage);
        // The templateId is printed only when it is a string; a missing or non-string value gives
        // null.
        const Json* tid = page.has("templateId") ? &page.data().at("templateId") : nullptr;
        // The assignment resets text for each page, so every output line is one page's JSON
        // object.
        text = "{\"page\":" + std::to_string(i + 1) +
               ",\"templateId\":" + (tid && tid->is_string() ? toJsonText(*tid) : "null") +
               ",\"width\":" + formatNumber(size.width) +
               ",\"height\":" + formatNumber(size.height) + ",\"primitives\":[";
        for (std::size_t k = 0; k < prims->size(); ++k) {
            // A comma goes before every element except the first.
            if (k) text += ',';
            appendPrimitive(text, (*prims)[k]);
        }
        text += "]}\n";
        out << text;
    }
    return kExitOk;
}

}  // namespace velmo::cli
