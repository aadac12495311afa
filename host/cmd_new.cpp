// velmo new --preset ID [--name NAME] [--size SIZE | --device D] [--orientation O] -o OUT.vlmo:
// the project the new-project dialog makes, on paper of any size or a tablet's screen.

#include "engine/presets.hpp"
#include "host/cli_support.hpp"
#include "project/document.hpp"

namespace velmo::cli {

// Builds a new project file from a named preset, or from "blank", and writes it as JSON to the -o
// path. All argument checks run before the project is built, and the file is written only at the
// end. The project name comes from --name, or from the dialog's default name, and is passed with
// the preset to newProjectName. Each page can then be resized to a paper size or a device screen,
// and given an orientation.
int cmdNew(const CommandArgs& args, std::ostream&, std::ostream& err) {
    const Options o =
        parseOptions(args, {"--preset", "--name", "--size", "--device", "--orientation", "-o"}, {});
    if (!o.positional.empty()) throw UsageError{"unexpected argument " + o.positional[0]};
    const std::string* presetId = o.value("--preset");
    const std::string* outPath = o.value("-o");
    if (!presetId) throw UsageError{"new needs --preset ID"};
    if (!outPath) throw UsageError{"new needs -o OUT.vlmo"};
    // Without --name, the name the new-project dialog starts with.
    const std::string typed = o.value("--name") ? *o.value("--name") : std::string(kNewProjectName);

    const Preset* preset = nullptr;
    // "blank" skips the catalogue lookup and leaves preset null, which newProjectName and
    // newProjectPages receive as is. Any other unknown id lists every valid choice, with "blank"
    // first.
    if (*presetId != "blank" && !(preset = findPreset(*presetId))) {
        std::string ids = "blank";
        for (const Preset& p : presetCatalogue())
            ids += ", " + p.id;
        throw UsageError{"unknown preset " + *presetId + " (choose one of " + ids + ")"};
    }
    const PaperChoice paper = o.value("--size") ? parsePageSize(*o.value("--size")) : PaperChoice{};
    if (o.value("--size") && o.value("--device"))
        throw UsageError{"a page takes --size or --device, not both"};
    const std::optional<DeviceScreen> device =
        o.value("--device") ? std::optional(parseDevice(*o.value("--device"))) : std::nullopt;
    const std::string* orientation = o.value("--orientation");
    if (orientation && *orientation != "portrait" && *orientation != "landscape")
        throw UsageError{"--orientation takes portrait or landscape"};

    Project project{newProjectName(typed, preset), newProjectPages(preset)};
    // Every page gets the same size and orientation, whatever size the preset gave it; orientation
    // is set after any resize.
    for (Page& page : project.pages) {
        if (o.value("--size")) page = withPaperSize(page, paper.format, paper.width, paper.height);
        if (device) page = withDeviceSize(page, *device);
        if (orientation) page.set("orientation", *orientation);
    }
    // Exits with kExitOk once written, and kExitRefused when writeOutput fails; it reports the
    // failure to err.
    return writeOutput(*outPath, projectToJson(project.filename, project.pages), err)
               ? kExitOk
               : kExitRefused;
}

}  // namespace velmo::cli
