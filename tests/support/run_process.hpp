/*
 * Starts a program with posix_spawn and waits for it, passing `stdinText` through a file and
 * catching its standard output and error in two more files in a fresh TempDir. The files are read
 * back only after the child has been waited for; the folder is removed on return.
 */
#pragma once
// Runs a program to completion and collects its exit status and output.

#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace velmo::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::string& stdinText = {}) {
    TempDir io;
    const std::string in = io / "in", out = io / "out", err = io / "err";
    writeFile(in, stdinText);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 0, 1 and 2 are reopened in the child only.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The program's path is also its argv[0]; the list ends with nullptr, as exec requires.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessResult r;
    pid_t pid = 0;
    // posix_spawn does no PATH search, so `program` must be a path. If the spawn fails, `status`
    // stays -1 and the output files never exist, so both texts come back empty.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int wstatus = 0;
        ::waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

}  // namespace velmo::testing
