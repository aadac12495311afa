#pragma once
// Opening a project file chosen by the user.

#include "project/document.hpp"

#include <string>

namespace velmo {

// Reads the whole file as UTF-8 text (a leading byte-order mark dropped, stray bytes read as
// U+FFFD) and returns projectFromJson of it. A file that cannot be read fails with the
// system's reason, for example "No such file or directory (os error 2)".
ProjectReadResult readProjectFile(const std::string& path);

// readProjectFile for the editor's Open: a project the editor does not open (editorRefusal)
// fails with the reason.
ProjectReadResult openProjectFile(const std::string& path);

}  // namespace velmo
