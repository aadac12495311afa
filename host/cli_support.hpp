#pragma once
// What the subcommands of the command line share: options, errors, reading projects.

#include "project/project.hpp"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::cli {

enum ExitStatus { kExitOk = 0, kExitRefused = 1, kExitUsage = 2 };

// Thrown for a usage error: the command line prints it and exits with status 2.
struct UsageError {
    std::string message;
};

// Options after a subcommand: options with a value, bare flags and positional words.
struct Options {
    std::map<std::string, std::string> values;
    std::vector<std::string> flags;
    std::vector<std::string> positional;

    bool has(const std::string& flag) const;
    const std::string* value(const std::string& name) const;
};

// Throws UsageError for an unknown option or an option without its value.
Options parseOptions(const std::vector<std::string>& args,
                     const std::vector<std::string>& withValue,
                     const std::vector<std::string>& bare);

// A 1-based page number; throws UsageError otherwise.
int parsePageNumber(const std::string& text);

// A paper size as typed: an id of the size table, or WIDTHxHEIGHT in millimetres for a
// custom one (50 to 1000 each).
struct PaperChoice {
    std::string format = "a5";
    double width = 0, height = 0;  // portrait, millimetres
};
// A page size; throws UsageError naming the choices otherwise.
PaperChoice parsePageSize(const std::string& text);
// A page size or one of the larger sheets.
PaperChoice parseSheetSize(const std::string& text);

// A number of the whole text, within [min, max]; throws UsageError with `what` otherwise.
double parseNumber(const std::string& text, double min, double max, const std::string& what);

// Text for a terminal, shown as it is except for what a terminal would act on or reorder:
// control characters as \t, \n, \r or \xHH, C1 controls and direction controls as \uHHHH
// (and line and paragraph separators, which would break a line), bytes that are not
// UTF-8 as \xHH.
std::string terminalText(std::string_view text);

// A reason as it is, ended by a period, then a further sentence.
std::string withSentence(std::string reason, std::string_view sentence);

// Reports one refused input ("velmo: FILE: reason") and returns status 1.
int refuse(std::ostream& err, const std::string& file, const std::string& reason);

// Reads and parses a project file; on failure reports it and returns nothing.
std::optional<Project> readProject(const std::string& path, std::ostream& err);

// Writes an output file whole or not at all; on failure reports it and returns false.
bool writeOutput(const std::string& path, const std::string& bytes, std::ostream& err);

using CommandArgs = std::vector<std::string>;

// The subcommands; each takes the words after its name.
int cmdNew(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdExport(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdPrimitives(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdAutosave(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdStyles(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdThumbnail(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdScaleCheck(const CommandArgs& args, std::ostream& out, std::ostream& err);
int cmdDevices(const CommandArgs& args, std::ostream& out, std::ostream& err);

// A tablet's screen as typed: a profile's short name, or WIDTHxHEIGHT@PPI; throws UsageError
// otherwise.
DeviceScreen parseDevice(const std::string& text);

// A printer scale correction as typed: a percentage, or "saved" / "saved:PRINTER" for the
// correction the scale check kept. Throws UsageError for a malformed one; when none is kept,
// reports it, sets `refused` and returns 100.
double parseScale(const std::string& text, std::ostream& err, bool& refused);

}  // namespace velmo::cli
