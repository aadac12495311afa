// velmo-quicklook FILE [-o OUT.html]: the HTML preview of a project file.

#include "preview-extension/output_file.hpp"
#include "preview-extension/preview_provider.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr int kExitOk = 0, kExitWriteFailed = 1, kExitRefused = 1, kExitUsage = 2;

int usage(const std::string& problem) {
    std::fprintf(stderr, "velmo-quicklook: %s\nusage: velmo-quicklook FILE [-o OUT.html]\n",
                 problem.c_str());
    return kExitUsage;
}

bool writeAll(std::FILE* stream, std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size() &&
           std::fflush(stream) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::optional<std::string> file, out;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "-o") {
            if (i + 1 >= argc) return usage("-o needs a file name");
            if (out) return usage("-o given twice");
            out = argv[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return usage("unknown option " + std::string(arg));
        } else {
            if (file) return usage("one file at a time");
            file = std::string(arg);
        }
    }
    if (!file) return usage("no file given");

    // What is not a file the command refuses, as it would take long or never end to read;
    // anything else gets a preview, an unreadable file one that says so.
    if (const auto reason = velmo::quicklook::unpreviewableReason(*file)) {
        std::fprintf(stderr, "velmo-quicklook: %s: %s\n", file->c_str(), reason->c_str());
        return kExitRefused;
    }
    velmo::quicklook::PreviewReply reply;
    try {
        reply = velmo::quicklook::PreviewProvider{}.providePreview({*file});
    } catch (const std::bad_alloc&) {
        // Say so rather than abort.
        std::fprintf(stderr, "velmo-quicklook: %s: there is not enough memory for the preview\n",
                     file->c_str());
        return kExitRefused;
    }

    // Whatever the previewed file held, it got a preview; only failing to deliver it fails.
    if (out) {
        if (const auto error = velmo::quicklook::writeWholeFile(*out, reply.data)) {
            std::fprintf(stderr, "velmo-quicklook: cannot write %s: %s\n", out->c_str(),
                         error->c_str());
            return kExitWriteFailed;
        }
    } else if (!writeAll(stdout, reply.data)) {
        std::fprintf(stderr, "velmo-quicklook: cannot write the preview: %s\n",
                     std::strerror(errno));
        return kExitWriteFailed;
    }
    return kExitOk;
}
