#pragma once
// The files a person opened or saved lately, kept in local storage for File ▸ Open Recent.

#include "project/kv_store.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

inline constexpr std::string_view kRecentFilesKey = "velmo.recent";

// `path` first, then the others in their order without it, at most `limit` in all.
std::vector<std::string> withRecentFile(std::vector<std::string> files, const std::string& path,
                                        std::size_t limit);

// The stored list: the strings of a JSON array, in order; nothing else counts. Paths that
// are not UTF-8 are not kept (JSON text cannot hold them).
std::vector<std::string> recentFilesFromJson(std::string_view text);
std::string recentFilesToJson(const std::vector<std::string>& files);

std::vector<std::string> readRecentFiles(KvStore& storage);

// The own colours a person used last, newest first, kept the same way.
inline constexpr std::string_view kRecentColoursKey = "velmo.recentColours";
inline constexpr std::size_t kRecentColours = 8;
std::vector<std::string> readRecentColours(KvStore& storage);
bool writeRecentColours(KvStore& storage, const std::vector<std::string>& colours);
bool writeRecentFiles(KvStore& storage, const std::vector<std::string>& files);

}  // namespace velmo
