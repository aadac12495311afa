#pragma once
// Starting the editor: the application, its window and what the editor is given.

#include <functional>
#include <string>
#include <vector>

namespace velmo {

// The exit status when the application cannot start or fails while running.
inline constexpr int kExitAppFailed = 101;

class MainWindow;

// Runs the editor until it quits, with the project file `open` loaded when one is given,
// then ends the process with the exit status once the storage has the last changes (it
// returns only the status of a start that handed its file to the running editor). `shown` is called
// once the window has painted its first frame (benchmarks).
int runEditor(int argc, char** argv, const std::string& open = {},
              std::function<void(MainWindow&)> shown = {});

}  // namespace velmo
