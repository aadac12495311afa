#pragma once
// Programs run with a deadline, or left running in the background, for tests of what
// several processes do together and of runs that must end by themselves.

#include "support/temp_dir.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace velmo::testing {

struct BoundedResult {
    int status = -1;        // exit status, or -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, when one did
    bool timedOut = false;  // killed at the deadline
    std::string out;
    std::string err;
};

// A program started with its output in files; killed when still running at destruction.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args) {
        out_ = io_ / "out";
        err_ = io_ / "err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }
    bool running() {
        if (pid_ <= 0 || done_) return false;
        int wstatus = 0;
        if (::waitpid(pid_, &wstatus, WNOHANG) == pid_) finish(wstatus);
        return !done_;
    }
    void signal(int sig) {
        if (running()) ::kill(pid_, sig);
    }

    // Waits for the end, killing the program if it is still running after `seconds`.
    BoundedResult wait(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (running()) {
            result_.timedOut = true;
            ::kill(pid_, SIGKILL);
            int wstatus = 0;
            ::waitpid(pid_, &wstatus, 0);
            finish(wstatus);
        }
        result_.out = readFile(out_);
        result_.err = readFile(err_);
        return result_;
    }

  private:
    void finish(int wstatus) {
        done_ = true;
        if (WIFEXITED(wstatus)) result_.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) result_.signal = WTERMSIG(wstatus);
    }

    TempDir io_;
    std::string out_, err_;
    pid_t pid_ = -1;
    bool done_ = false;
    BoundedResult result_;
};

// Runs a program to its end, or kills it after `seconds`.
inline BoundedResult runBounded(const std::string& program, const std::vector<std::string>& args,
                                double seconds) {
    ChildProcess child(program, args);
    return child.wait(seconds);
}

// Polls `condition` until it holds or `seconds` have passed; whether it held.
template <typename Condition>
bool eventually(Condition condition, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace velmo::testing
