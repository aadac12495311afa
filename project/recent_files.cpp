/*
 * Keeps the recently used file paths and own colours as JSON arrays of strings in the key-value
 * storage, both through recentFilesFromJson and recentFilesToJson. Colours are also passed through
 * normalColour, kept once each and capped at kRecentColours when read. withRecentFile is the pure
 * step that puts a path first before a list is written.
 */
#include "project/recent_files.hpp"

#include "engine/json.hpp"
#include "engine/palettes.hpp"

#include <algorithm>

namespace velmo {

namespace {

bool validUtf8(std::string_view s) {
    // Relies on dump throwing a Json::exception for a string that is not valid UTF-8.
    try {
        (void)Json(std::string(s)).dump();
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

}  // namespace

std::vector<std::string> withRecentFile(std::vector<std::string> files, const std::string& path,
                                        std::size_t limit) {
    // Files a, b, c with path b and limit 2 give b, a, because any earlier copy of the path is
    // removed first and each path appears once.
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
    files.insert(files.begin(), path);
    if (files.size() > limit) files.resize(limit);
    return files;
}

std::vector<std::string> recentFilesFromJson(std::string_view text) {
    std::vector<std::string> files;
    const Json list = Json::parse(text, nullptr, false);
    // Malformed text or anything but an array reads as an empty list; inside the array,
    // non-strings and empty strings are passed over and duplicates are kept.
    if (!list.is_array()) return files;
    for (const Json& item : list)
        if (item.is_string() && !item.get_ref<const std::string&>().empty())
            files.push_back(item.get<std::string>());
    return files;
}

std::string recentFilesToJson(const std::vector<std::string>& files) {
    Json list = Json::array();
    for (const std::string& f : files)
        if (validUtf8(f)) list.push_back(f);
    return list.dump();
}

std::vector<std::string> readRecentFiles(KvStore& storage) {
    const auto text = storage.get(kRecentFilesKey);
    return text ? recentFilesFromJson(*text) : std::vector<std::string>{};
}

bool writeRecentFiles(KvStore& storage, const std::vector<std::string>& files) {
    return storage.set(kRecentFilesKey, recentFilesToJson(files));
}

std::vector<std::string> readRecentColours(KvStore& storage) {
    const auto text = storage.get(kRecentColoursKey);
    std::vector<std::string> colours;
    // Only colours, each once, at most as many as are shown.
    for (const std::string& c : text ? recentFilesFromJson(*text) : std::vector<std::string>{})
        if (const auto colour = normalColour(c);
            colour && colours.size() < kRecentColours &&
            std::find(colours.begin(), colours.end(), *colour) == colours.end())
            colours.push_back(*colour);
    return colours;
}

bool writeRecentColours(KvStore& storage, const std::vector<std::string>& colours) {
    return storage.set(kRecentColoursKey, recentFilesToJson(colours));
}

}  // namespace velmo
