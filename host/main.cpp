/*
 * Starts the program: with no arguments, or with arguments editorFileArgument accepts as a file,
 * the editor runs; any other arguments go to the command line.
 */
#include "engine/allocator.hpp"
#include "host/cli.hpp"
#include "host/editor_app.hpp"

#include <iostream>

int main(int argc, char** argv) {
    velmo::tuneAllocatorForBuilds();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return velmo::runEditor(argc, argv);
    if (const auto file = velmo::editorFileArgument(args))
        return velmo::runEditor(argc, argv, *file);
    return velmo::runCommandLine(args, std::cout, std::cerr);
}
