#pragma once
// A storage file with one damaged entry, as a failing disk or a crash of the file system
// leaves it.

#include "project/kv_store.hpp"

#include <fstream>
#include <map>
#include <string>

namespace velmo::testing {

// Stores `entries`, then the entry `damaged` long enough to span pages of its own, and
// overwrites those pages: the other entries still read, that one cannot.
inline void storeWithDamagedEntry(const std::string& path, const std::string& damaged,
                                  const std::map<std::string, std::string>& entries = {}) {
    {
        KvStore store(path);
        for (const auto& [key, value] : entries)
            store.set(key, value);
        store.set(damaged, "[" + std::string(20000, ' ') + "]");
    }
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(3 * 4096);  // past the first pages of the table and of its index
    const std::string garbage(4096, '\xff');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

}  // namespace velmo::testing
