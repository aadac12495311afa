#include "host/cli.hpp"

#include "engine/presets.hpp"
#include "host/file_io.hpp"
#include "project/document.hpp"
#include "project/project.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <ostream>
#include <string_view>

namespace velmo {

namespace {

constexpr const char* kVersion = "Velmo Studio 1.0.0";

constexpr const char* kHelp = R"(Velmo Studio: printable drawing and writing notebooks.

Usage:
  velmo new --preset ID [--name NAME] -o OUT.vlmo
      Write a new project: ID is "blank" or a notebook preset id.
  velmo primitives FILE.vlmo [--page N] [--pdf-size]
      Print each page's drawing elements as JSON Lines (one page with --page,
      counted from 1; sizes of the PDF sheets with --pdf-size).
  velmo --help | --version

Exit status: 0 done, 1 the input was refused, 2 a usage error.
)";

struct UsageError {
    std::string message;
};

// Options after a subcommand: flags with a value, bare flags and positional words.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    std::vector<std::string> positional;

    bool has(const std::string& flag) const {
        return std::find(flags.begin(), flags.end(), flag) != flags.end();
    }
    const std::string* value(const std::string& name) const {
        const auto it = values.find(name);
        return it == values.end() ? nullptr : &it->second;
    }
};

Options parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& withValue,
                     const std::vector<std::string>& bare) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::find(withValue.begin(), withValue.end(), a) != withValue.end()) {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            o.values[a] = args[++i];
        } else if (std::find(bare.begin(), bare.end(), a) != bare.end()) {
            o.flags.push_back(a);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else {
            o.positional.push_back(a);
        }
    }
    return o;
}

int parsePageNumber(const std::string& text) {
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || ptr != text.data() + text.size() || n < 1)
        throw UsageError{"--page takes a page number from 1"};
    return n;
}

std::string trim(const std::string& s) {
    const char* ws = " \t\n\r\f\v";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// One input refused: a line naming the file and the reason.
int refuse(std::ostream& err, const std::string& file, const std::string& reason) {
    err << "velmo: " << file << ": " << reason << '\n';
    return kExitRefused;
}

// Reads and parses a project file; on failure reports it and returns nothing.
std::optional<Project> readProject(const std::string& path, std::ostream& err) {
    std::string error;
    const auto bytes = readFileBytes(path, &error);
    if (!bytes) {
        refuse(err, path, error);
        return std::nullopt;
    }
    auto result = projectFromJson(*bytes);
    if (!result.project) refuse(err, path, result.error);
    return std::move(result.project);
}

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

int cmdPrimitives(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Options o = parseOptions(args, {"--page"}, {"--pdf-size"});
    if (o.positional.size() != 1) throw UsageError{"primitives takes one project file"};
    const std::string& path = o.positional[0];
    const std::string* pageOption = o.value("--page");
    const std::size_t pageNumber = pageOption ? static_cast<std::size_t>(parsePageNumber(*pageOption)) : 0;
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
        if (!prims) return refuse(err, path, "page " + std::to_string(i + 1) + ": " + kTooDenseMessage);
        Json line = {{"page", i + 1}};
        const auto tid = page.has("templateId") ? page.data.at("templateId") : Json();
        line["templateId"] = tid.is_string() ? tid : Json();
        line["width"] = size.width;
        line["height"] = size.height;
        Json list = Json::array();
        for (const Primitive& p : *prims) list.push_back(primitiveJson(p));
        line["primitives"] = std::move(list);
        text += toJsonText(line);
        text += '\n';
    }
    out << text;
    return kExitOk;
}

int cmdNew(const std::vector<std::string>& args, std::ostream&, std::ostream& err) {
    const Options o = parseOptions(args, {"--preset", "--name", "-o"}, {});
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    const std::string* presetId = o.value("--preset");
    const std::string* outPath = o.value("-o");
    if (!presetId) throw UsageError{"new needs --preset ID"};
    if (!outPath) throw UsageError{"new needs -o OUT.vlmo"};
    // Without --name, the name the new-project dialog starts with.
    const std::string typed = trim(o.value("--name") ? *o.value("--name") : "My project");

    Project project;
    if (*presetId == "blank") {
        project.pages = {*makePage("dots")};
        project.filename = typed.empty() ? "My project" : typed;
    } else if (const Preset* preset = findPreset(*presetId)) {
        project.pages = expandPreset(*preset);
        project.filename = typed.empty() ? preset->name : typed;
    } else {
        std::string ids = "blank";
        for (const Preset& p : presetCatalogue()) ids += ", " + p.id;
        throw UsageError{"unknown preset " + *presetId + " (choose one of " + ids + ")"};
    }
    if (auto error = write_file_bytes(*outPath, projectToJson(project.filename, project.pages)))
        return refuse(err, *outPath, *error);
    return kExitOk;
}

using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"new", cmdNew},
        {"primitives", cmdPrimitives},
    };
    return table;
}

}  // namespace

bool isCommandLineInvocation(const std::vector<std::string>& args) { return !args.empty(); }

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << kHelp;
        return kExitOk;
    }
    if (args[0] == "--version") {
        out << kVersion << '\n';
        return kExitOk;
    }
    const auto it = commands().find(args[0]);
    try {
        if (it == commands().end()) throw UsageError{"unknown command " + args[0]};
        return it->second({args.begin() + 1, args.end()}, out, err);
    } catch (const UsageError& e) {
        err << "velmo: " << e.message << "\nTry 'velmo --help'.\n";
        return kExitUsage;
    }
}

}  // namespace velmo
