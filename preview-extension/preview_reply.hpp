#pragma once
// The request the previewer answers and the reply it gives: a small stand-in for the
// desktop's preview interface, so that the provider keeps the shape it has there.

#include <string>

namespace velmo::quicklook {

struct PreviewRequest {
    std::string fileLocation;  // the file to preview, as given
};

enum class ContentType { html };

struct PreviewSize {
    double width = 0;  // points
    double height = 0;
};

struct PreviewReply {
    ContentType contentType = ContentType::html;
    PreviewSize preferredContentSize;
    std::string data;  // the document's UTF-8 bytes
};

// The media type a reply's data is served as.
inline const char* mediaType(ContentType type) {
    switch (type) {
        case ContentType::html:
            return "text/html";
    }
    return "application/octet-stream";
}

}  // namespace velmo::quicklook
