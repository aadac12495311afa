#include "host/cli_support.hpp"

#include "host/file_io.hpp"
#include "project/document.hpp"
#include "project/project_file.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace velmo::cli {

bool Options::has(const std::string& flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

const std::string* Options::value(const std::string& name) const {
    const auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

Options parseOptions(const std::vector<std::string>& args,
                     const std::vector<std::string>& withValue,
                     const std::vector<std::string>& bare) {
    const auto contains = [](const std::vector<std::string>& list, const std::string& a) {
        return std::find(list.begin(), list.end(), a) != list.end();
    };
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (contains(withValue, a)) {
            if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
            o.values[a] = args[++i];
        } else if (contains(bare, a)) {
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

int refuse(std::ostream& err, const std::string& file, const std::string& reason) {
    err << "velmo: " << file << ": " << reason << '\n';
    return kExitRefused;
}

std::optional<Project> readProject(const std::string& path, std::ostream& err) {
    // Read as the editor opens a file.
    auto result = readProjectFile(path);
    if (!result.project) refuse(err, path, result.error);
    return std::move(result.project);
}

bool writeOutput(const std::string& path, const std::string& bytes, std::ostream& err) {
    if (auto error = write_file_bytes(path, bytes)) {
        refuse(err, path, *error);
        return false;
    }
    return true;
}

}  // namespace velmo::cli
