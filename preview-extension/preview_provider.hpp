#pragma once
// Answers a preview request for a project file with the HTML summary of the project.

#include "preview-extension/preview_reply.hpp"
#include "preview-extension/vlmo_doc.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::quicklook {

// Larger files read as unreadable: a preview must stay quick and small.
inline constexpr std::size_t kMaxPreviewFileSize = std::size_t{64} << 20;

// The decoded document of a regular file of at most `limit` bytes, read block by block so
// that the file is never held whole; nothing when the file cannot be read, is not a regular
// file, is larger (or grows larger while it is read), or does not decode.
std::optional<VlmoDoc> decodePreviewFile(const std::string& path,
                                         std::size_t limit = kMaxPreviewFileSize);

// Why the command does not preview a file at all: it is not a regular file (a directory, a
// pipe, a device) or it is larger than `limit`. Judged without blocking and without reading.
// Nothing for any other file, a missing or unreadable one included: those get a preview.
std::optional<std::string> unpreviewableReason(const std::string& path,
                                               std::size_t limit = kMaxPreviewFileSize);

// The document for a file's data (empty when it could not be read) and its location.
std::string previewFromData(std::string_view data, std::string_view fileLocation);

class PreviewProvider {
  public:
    // Never fails: a file that cannot be read or decoded still gets a document.
    PreviewReply providePreview(const PreviewRequest& request) const;
};

}  // namespace velmo::quicklook
