#pragma once
// What an edit makes of a page: pure rules from a page and a choice to the new page.

#include "project/page.hpp"
#include "project/template_library.hpp"

#include <string>
#include <vector>

namespace velmo {

// The page drawn with another template: its id, that template's default parameters and its
// label as the page's name. Nothing for an unknown template.
std::optional<Page> withTemplate(const Page& page, const std::string& templateId);

// The page with a saved style applied: the style's template, colours, weight, size,
// orientation, name and parameters replace the page's; a member the style lacks is removed
// from the page, so that the page reads it with its fall-back as the style did. The page
// keeps its id.
Page withStyle(const Page& page, const UserTemplate& style);

// The page with one member set (ink "color", paper "bg", "weight", "format", "orientation").
Page withMember(const Page& page, const std::string& member, Json value);

// The page with one parameter set, as given (no clamping or type check).
Page withParam(const Page& page, const std::string& key, Json value);

// The page with its vanishing point `key` moved to (x, y), page millimetres, held where the
// template holds a drag; its whole parameter map is stored. Nothing for a page whose
// template has no handles.
std::optional<Page> withHandle(const Page& page, const std::string& key, double x, double y);

// What differs between the current page and the others selected with it, by the value each
// is drawn with. Parameters are compared among the pages of the current page's template.
struct SelectionDifferences {
    bool templateId = false, ink = false, paper = false, weight = false, size = false,
         orientation = false;
    std::vector<std::string> params;  // keys, in the template's order
    // Handle keys whose horizontal or vertical position differs, to the tenth of a
    // millimetre the inspector shows.
    std::vector<std::string> handleX, handleY;
    bool operator==(const SelectionDifferences&) const = default;
};
SelectionDifferences selectionDifferences(const Page& current,
                                          const std::vector<const Page*>& others);

// A new page like `page`: its template, parameters, size, orientation, ink, paper and
// weight, a fresh id and the template's label as its name. A "dots" page of the defaults
// when there is none; nothing for an unknown template.
std::optional<Page> newPageLike(const Page* page);

}  // namespace velmo
