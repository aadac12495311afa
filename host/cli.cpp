/*
 * Dispatches the `velmo` command line. Help and version are answered first; any other first word
 * is looked up in a table of subcommands, and the remaining words go to the matching function. A
 * UsageError thrown anywhere inside a subcommand is caught here and printed with a hint, giving
 * status 2. Running out of memory and any other standard exception become a one-line refusal with
 * status 1, naming the file that subjectOf picks from the arguments. editorFileArgument uses the
 * same table to tell a project file to open in the editor from a mistyped subcommand.
 */
#include "host/cli.hpp"

#include "host/cli_support.hpp"

#include <QtGlobal>
#include <filesystem>

#include <map>
#include <new>
#include <ostream>
#include <set>
#include <stdexcept>

namespace velmo {

namespace {

// A library's warning is no message for a person: what fails is reported as a refusal.
void dropLibraryMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Printed alone on one line by --version, which needs no subcommand and no storage.
constexpr const char* kVersion = "Velmo Studio 1.0.0";

// Printed to standard output, not the error stream, for an empty command line, --help, -h or help.
// The exit statuses it lists are the values of cli::ExitStatus.
constexpr const char* kHelp = R"(Velmo Studio: printable drawing and writing notebooks.

Usage:
  velmo new --preset ID [--name NAME] [--size SIZE | --device D] [--orientation O]
            -o OUT.vlmo
      Write a new project: ID is "blank" or a notebook preset id. SIZE is a4, a5
      (the default), a6, b5, letter, halfletter or WIDTHxHEIGHT in millimetres
      (50 to 1000); D makes the pages the size of a tablet's screen (see devices);
      O is portrait (the default) or landscape.
  velmo export FILE.vlmo -o OUT.pdf [print choices]
      Write the whole project as a PDF, one PDF page per page, or as printed:
        --pages 1-8,12      these pages, in this order
        --layout L          single (one page per sheet at 100 %, the default),
                            fit (one page per sheet, scaled to fill it),
                            booklet (folded, two pages a side), 2up (two pages
                            side by side in reading order, with cut marks)
        --sheet SIZE        the paper: a size as for new, a3 or tabloid; by
                            default a page's own size, or for two pages a
                            sheet the smallest size that holds them
        --duplex short|long the edge the printer turns a booklet's sheets over
        --signature N       a booklet in signatures of N sheets (0: one)
        --creep MM          pages move towards the fold by MM per sheet
        --gutter MM         drawings move MM away from the spine
        --crop-marks        marks where to cut each page
        --no-paper-colour   leave the paper white
        --faint-lines       faint lines as on screen (full strength otherwise)
        --scale P           the printer's scale correction in percent, or saved
                            (saved:PRINTER) for the one the scale check kept
  velmo scale-check -o CHECK.pdf [--sheet SIZE] [--scale P]
      Write a sheet with 100 mm and 4 in rulers, a 50 mm square and line
      weights, to print at 100 % and measure (A4 unless SIZE says otherwise).
  velmo scale-check --measured MM [--printer NAME]
      Keep the correction for what the 100 mm line measured on that printer.
  velmo export FILE.vlmo --device D -o FOLDER/ [--pages 1-8,12]
  velmo export FILE.vlmo --device D -o PAGE.png [--page N]
  velmo export FILE.vlmo --device D -o OUT.pdf [--pages 1-8,12]
      Pages for a tablet: each page laid out for the screen, one PNG a page at
      exactly its pixels (named "03 Dots.png"), lines and dots on whole pixels
      (--no-snap draws them where they fall), greys in 16 levels with --levels 16;
      or one PDF the size of the screen. D is a short name of velmo devices or
      WIDTHxHEIGHT@PPI.
  velmo devices
      List the tablets: short name, pixels, density, size and name.
  velmo export FILE.vlmo -o OUT.svg [--page N]
  velmo export FILE.vlmo -o OUT.png [--page N] [--dpi D]
      Write one page (counted from 1, the first by default) as an SVG document, or
      as a PNG image at D dots per inch (150 by default).
  velmo primitives FILE.vlmo [--page N] [--pdf-size]
      Print each page's drawing elements as JSON Lines (one page with --page,
      counted from 1; sizes of the PDF sheets with --pdf-size).
  velmo autosave [-o OUT.vlmo]
      Write the project kept by the editor's autosave as a project file (to
      standard output without -o). Status 1 when nothing is stored.
  velmo styles list
      List the saved page styles, one a line: id, name, template.
  velmo styles export -o FILE.json
      Write the saved page styles as a JSON array.
  velmo styles import FILE.json [--allow-duplicates]
      Append the page styles of such a file to the library, with fresh ids.
      Styles the library holds already are skipped unless --allow-duplicates is
      given. The library keeps at most 5000 styles, of names up to 200
      characters.
  velmo thumbnail IN.vlmo OUT.png SIZE
      Write the first page's thumbnail as a PNG fitted into SIZE pixels, for
      file managers.
  velmo [FILE.vlmo]
      Start the editor, with the project file loaded when one is given. With an
      editor already running, hand the file to it and bring it forward.
  velmo --help | --version

Local storage is storage.db in $VELMO_DATA_DIR, else $XDG_DATA_HOME/velmo,
else ~/.local/share/velmo.

Exit status: 0 done, 1 the input was refused, 2 a usage error.
)";

using Command = int (*)(const cli::CommandArgs&, std::ostream&, std::ostream&);

// A function-local static, built on first use and shared by runCommandLine and editorFileArgument.
// A subcommand added here is therefore both dispatched and kept from being read as a file name.
// Keys match exactly, with case, so `Export` is an unknown command.
const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table = {
        {"export", cli::cmdExport},          {"new", cli::cmdNew},
        {"primitives", cli::cmdPrimitives},  {"autosave", cli::cmdAutosave},
        {"styles", cli::cmdStyles},          {"thumbnail", cli::cmdThumbnail},
        {"scale-check", cli::cmdScaleCheck}, {"devices", cli::cmdDevices},
    };
    return table;
}

// What a refusal that does not come from the input names: the file the command reads, its
// first word that is neither an option nor an option's value, else the command.
std::string subjectOf(const std::vector<std::string>& args) {
    // Options that take the next word as their value. The word after one of them is skipped, so in
    // `export -o out.pdf in.vlmo` the subject is in.vlmo, not out.pdf. A value option missing from
    // this set would make its value the subject.
    static const std::set<std::string> withValue = {
        "-o",      "--page",     "--dpi",     "--preset", "--name",      "--size",  "--orientation",
        "--pages", "--layout",   "--sheet",   "--duplex", "--signature", "--creep", "--gutter",
        "--scale", "--measured", "--printer", "--device", "--levels"};
    // args is never empty here, because runCommandLine answers an empty line with help before any
    // command runs. For `styles import FILE.json` the action sits at index 1, so the scan starts
    // at 2 and finds FILE.json.
    const std::size_t from = args[0] == "styles" ? 2 : 1;  // after the styles action
    for (std::size_t i = from; i < args.size(); ++i) {
        if (withValue.contains(args[i]))
            ++i;
        else if (!args[i].starts_with('-'))
            return args[i];
    }
    // With no such word, as in `velmo devices`, the refusal names the command itself.
    return args[0];
}

}  // namespace

std::optional<std::string> editorFileArgument(const std::vector<std::string>& args) {
    // Exactly one word can qualify. No words, or two or more, always go to runCommandLine instead.
    if (args.size() != 1) return std::nullopt;
    const std::string& a = args[0];
    // Options, the word help and subcommand names are never files, so a bare `velmo export`
    // reaches the command's own usage error rather than the editor.
    if (a.empty() || a[0] == '-' || a == "help" || commands().contains(a)) return std::nullopt;
    // A bare word that names no file is a mistyped command, not a project to open.
    std::error_code ec;
    // A slash or a dot anywhere marks a file-like name, which is returned even when no such file
    // exists. A plain word such as `notebook` is returned only if it exists. A failing existence
    // check reports through the error code, not an exception, and counts as absent.
    const bool looksLikeFile = a.find_first_of("/.") != std::string::npos;
    if (!looksLikeFile && !std::filesystem::exists(a, ec)) return std::nullopt;
    return a;
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Checked before the message handler is installed and before the table is consulted.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << kHelp;
        return cli::kExitOk;
    }
    if (args[0] == "--version") {
        out << kVersion << '\n';
        return cli::kExitOk;
    }
    // From here on Qt's messages are discarded, and the handler is not restored in this function.
    // Failures reach the user only through the refusals below.
    qInstallMessageHandler(dropLibraryMessage);
    try {
        const auto it = commands().find(args[0]);
        // An unknown first word is thrown, not returned, so it gets the same message and status 2
        // as every other usage error.
        if (it == commands().end()) throw cli::UsageError{"unknown command " + args[0]};
        // The subcommand gets the words after its name. Its return value becomes the exit status
        // unchanged.
        return it->second({args.begin() + 1, args.end()}, out, err);
    } catch (const cli::UsageError& e) {
        // The message goes through terminalText, so a word typed on the command line cannot put
        // control characters on the terminal.
        err << "velmo: " << cli::terminalText(e.message) << "\nTry 'velmo --help'.\n";
        return cli::kExitUsage;
    } catch (const std::bad_alloc&) {
        // Files are written whole at the end, so none was written.
        return cli::refuse(err, subjectOf(args), "there is not enough memory to finish");
    } catch (const std::length_error&) {
        // A container asked to grow past its maximum size is reported the same way as memory
        // exhaustion.
        return cli::refuse(err, subjectOf(args), "there is not enough memory to finish");
    } catch (const std::exception&) {
        // Any other standard exception becomes a refusal with status 1. Exceptions that are
        // neither UsageError nor derived from std::exception are not caught here.
        return cli::refuse(err, subjectOf(args), "the command stopped on an unexpected failure");
    }
}

}  // namespace velmo
