// Writes the application icon as a PNG of SIZE pixels, from the drawing the window shows.

#include "ui/icons.hpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmo_icon_png SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 1 || size > 1024) {
        std::fprintf(stderr, "velmo_icon_png: SIZE takes 1 to 1024 pixels\n");
        return 2;
    }
    return velmo::ui::brandIcon(size).save(argv[2], "PNG") ? 0 : 1;
}
