#pragma once
// The few fields of a project file that the previewer shows, and their strict decoding.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::quicklook {

// The pages a preview lists at most; the others are counted, so that a file of millions of
// pages costs no more than this.
inline constexpr std::size_t kMaxListedPages = 10000;
// The longest text kept of a field, in bytes; a longer one is cut there and ends in "…".
inline constexpr std::size_t kMaxFieldBytes = 512;
// Files with a longer string or number are not read: the JSON reader holds a whole token
// twice while it reads it.
inline constexpr std::size_t kMaxTokenBytes = std::size_t{1} << 20;

struct VlmoPage {
    std::optional<std::string> templateId;
    std::optional<std::string> name;  // type-checked, not shown
    std::optional<std::string> color;
    // The paper, read as the editor reads it: a member of another type counts as absent
    // rather than making the file unreadable, since the editor draws such a page on A5.
    std::optional<std::string> format = std::nullopt;
    std::optional<std::string> orientation = std::nullopt;
    std::optional<double> width = std::nullopt, height = std::nullopt;  // custom, millimetres
    bool operator==(const VlmoPage&) const = default;
};

struct VlmoDoc {
    std::optional<std::string> filename;
    std::optional<std::vector<VlmoPage>> pages;  // the first kMaxListedPages pages
    std::size_t morePages = 0;                   // the pages after those
    bool operator==(const VlmoDoc&) const = default;

    std::size_t pageCount() const { return (pages ? pages->size() : 0) + morePages; }
};

// Decodes a project file's bytes. Nothing when the data is not a JSON object or when a
// field read here holds a value of the wrong type, on any page, listed or not; null reads
// as absent and members not read here are skipped whatever they hold. Texts are kept up to
// kMaxFieldBytes. Runs in constant stack depth, so deeply nested or huge input cannot
// overflow it; data with a string or number longer than kMaxTokenBytes is not decoded.
std::optional<VlmoDoc> decodeVlmoDoc(std::string_view data);

// Fills `buffer` with up to `size` next bytes of a stream; returns how many, 0 at its end,
// or -1 when reading fails.
using ReadBlock = std::function<long(char* buffer, std::size_t size)>;

// decodeVlmoDoc of a stream's bytes, read block by block: the data is never held whole.
// Nothing, too, when reading fails.
std::optional<VlmoDoc> decodeVlmoStream(const ReadBlock& read);

}  // namespace velmo::quicklook
