// Autosaves an endless drag, as the editor would, until it is killed: state k, k+1, k+2 ...
// from the first state given on the command line. Each write is reported on fd 3.

#include "project/autosave.hpp"

#include "autosave_stream.hpp"

#include <unistd.h>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace velmo;
    if (argc != 2) return 2;
    std::int64_t k = std::atoll(argv[1]);
    KvStore storage = KvStore::openDefault();
    ProjectStore store(testing::streamState(k));
    const Autosave autosave(store, [&](const std::string& name, const std::vector<Page>& pages) {
        const testing::WriteReport report{k, writeAutosave(storage, name, pages) ? 1 : 0, 0};
        // A parent that is gone ends the drag.
        if (::write(testing::kReportFd, &report, sizeof report) != sizeof report) std::_Exit(3);
    });
    for (;;)
        store.setParam("spacing", ++k);
}
