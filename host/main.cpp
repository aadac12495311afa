#include "engine/allocator.hpp"
#include "host/cli.hpp"

#include <iostream>

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return velmo::runCommandLine(args, std::cout, std::cerr);
}
