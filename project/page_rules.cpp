/*
 * Makes changed copies of pages for the editor and compares a selection of pages against one of
 * them. Each with-function copies the page and replaces members through Page::set or by rebuilding
 * the object, so the page passed in and copies sharing its value stay unchanged. withTemplate and
 * withHandle return nothing when the page's template is unknown or lacks the needed hook.
 * selectionDifferences reads pages through the page readers, so fall-back values compare as stored
 * ones.
 */
#include "project/page_rules.hpp"

#include <cmath>
#include <iterator>
#include <vector>

namespace velmo {

std::optional<Page> withTemplate(const Page& page, const std::string& templateId) {
    const Template* t = findTemplate(templateId);
    if (!t) return std::nullopt;
    Page next = page;
    // The template's own id is stored, and params and name are reset to its defaults, so the old
    // template's settings do not carry over.
    next.set("templateId", t->id);
    next.set("params", t->defaultParams);
    next.set("name", t->label);
    return next;
}

Page withStyle(const Page& page, const UserTemplate& style) {
    Json data = page.data().is_object() ? page.data() : Json::object();
    std::vector<const char*> members = {"templateId", "color", "bg", "weight"};
    members.insert(members.end(), std::begin(kSizeMembers), std::end(kSizeMembers));
    members.insert(members.end(), {"orientation", "name"});
    // Each listed member the style lacks is erased, so the page takes the style's size whole and
    // keeps no width or ppi from its own custom size; id and unlisted members stay.
    for (const char* member : members) {
        const auto it = style.data.find(member);
        if (it != style.data.end())
            data[member] = *it;
        else
            data.erase(member);
    }
    const auto params = style.data.find("params");
    // params is always written, empty when the style has none or holds a non-object.
    data["params"] = params != style.data.end() && params->is_object() ? *params : Json::object();
    return Page(std::move(data));
}

Page withMember(const Page& page, const std::string& member, Json value) {
    Page next = page;
    next.set(member, std::move(value));
    return next;
}

Page withParam(const Page& page, const std::string& key, Json value) {
    // params() yields an empty object for a missing or non-object map, so a bad stored value is
    // replaced by one holding only this key.
    Json params = page.params();
    params[key] = std::move(value);
    Page next = page;
    next.set("params", std::move(params));
    return next;
}

std::optional<Page> withHandle(const Page& page, const std::string& key, double x, double y) {
    const Template* t = findTemplate(page.templateId());
    if (!t || !t->setHandle) return std::nullopt;
    const PageSize size = pageSize(page);
    Page next = page;
    // setHandle works on resolved parameters and the page's built size, landscape swapped, and its
    // result replaces params whole.
    next.set("params",
             t->setHandle(resolveParams(*t, page.params()), key, x, y, size.width, size.height));
    return next;
}

std::optional<Page> newPageLike(const Page* page) {
    if (!page) return makePage("dots");
    Json overrides = Json::object();
    // A member the page lacks (absent or null) takes the default; any other value, a zero
    // weight included, is carried over, as are the members of a custom size.
    for (const auto& [key, value] : newPageDefaults().items()) {
        // has() is true only for an object holding the key, so at() cannot throw here. A carried
        // weight of 0 then reads as 0.2 through lineWeight.
        const bool carried = page->has(key) && !page->data().at(key).is_null();
        overrides[key] = carried ? page->data().at(key) : value;
    }
    for (const char* key : {"width", "height", "device", "ppi"})
        if (page->has(key)) overrides[key] = page->data().at(key);
    if (page->has("params")) overrides["params"] = page->params();
    // An unknown template of the page makes makePage return nothing rather than fall back to dots.
    return makePage(page->templateId(), overrides);
}

SelectionDifferences selectionDifferences(const Page& current,
                                          const std::vector<const Page*>& others) {
    SelectionDifferences d;
    const Template* t = findTemplate(current.templateId());
    const Json mine = t ? resolveParams(*t, current.params()) : Json::object();
    std::vector<bool> differs(t ? t->paramSchema.size() : 0, false);
    const std::vector<Handle> handles = pageHandles(current);
    std::vector<bool> differsX(handles.size(), false), differsY(handles.size(), false);
    const auto tenths = [](double mm) { return std::round(mm * 10); };
    for (const Page* other : others) {
        // Each flag compares reader results, so a missing colour and the default colour count as
        // alike; size compares portrait paper, leaving orientation to its own flag.
        d.templateId |= other->templateId() != current.templateId();
        d.ink |= other->ink() != current.ink();
        d.paper |= other->paper() != current.paper();
        d.weight |= other->lineWeight() != current.lineWeight();
        d.size |= !(other->paperSize() == current.paperSize());
        d.orientation |= other->landscape() != current.landscape();
        // Parameters and handles are compared only among pages of the same known template; a page
        // sharing current's value cannot differ and is skipped.
        if (!t || other->templateId() != current.templateId() || other->sameValue(current))
            continue;
        const Json theirs = resolveParams(*t, other->params());
        for (std::size_t k = 0; k < differs.size(); ++k) {
            const std::string& key = t->paramSchema[k].key;
            // A key missing from either resolved map compares as null.
            if (!differs[k] && theirs.value(key, Json()) != mine.value(key, Json()))
                differs[k] = true;
        }
        // Pages of another size may hold the same fractions at other millimetres.
        const std::vector<Handle> theirHandles = pageHandles(*other);
        for (std::size_t k = 0; k < handles.size() && k < theirHandles.size(); ++k) {
            // Compared at tenths of a millimetre: 12.31 and 12.34 both give 123 and match, while
            // 12.34 and 12.36 give 123 and 124 and differ. Handles pair by index up to the shorter
            // list.
            differsX[k] = differsX[k] || tenths(theirHandles[k].x) != tenths(handles[k].x);
            differsY[k] = differsY[k] || tenths(theirHandles[k].y) != tenths(handles[k].y);
        }
    }
    // Keys come out in schema order and handle order, each at most once.
    for (std::size_t k = 0; k < differs.size(); ++k)
        if (differs[k]) d.params.push_back(t->paramSchema[k].key);
    for (std::size_t k = 0; k < handles.size(); ++k) {
        if (differsX[k]) d.handleX.push_back(handles[k].key);
        if (differsY[k]) d.handleY.push_back(handles[k].key);
    }
    return d;
}

}  // namespace velmo
