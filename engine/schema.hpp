/*
 * Fills a ParamSchema with a key, a label, a kind and that kind's own fields, and leaves the rest
 * at the struct defaults (for a slider: min 0, max 100, step 1). toggle and color can be hidden
 * behind a toggle key with showIf. withShowIf adds that key to any schema, such as one made by
 * slider or radio.
 */
#pragma once
// Short constructors for the control tables of the templates.

#include "engine/template.hpp"

namespace velmo::schema {

inline ParamSchema slider(std::string key, std::string label, double min, double max, double step,
                          std::string unit = {}) {
    // The kind is not set, so it stays at the default Slider.
    ParamSchema s;
    s.key = std::move(key);
    s.label = std::move(label);
    s.min = min;
    s.max = max;
    s.step = step;
    s.unit = std::move(unit);
    return s;
}

inline ParamSchema toggle(std::string key, std::string label, std::string showIf = {}) {
    ParamSchema s;
    s.key = std::move(key);
    s.label = std::move(label);
    s.kind = ControlKind::Toggle;
    s.showIf = std::move(showIf);
    return s;
}

inline ParamSchema radio(std::string key, std::string label, std::vector<RadioOption> options) {
    ParamSchema s;
    s.key = std::move(key);
    s.label = std::move(label);
    s.kind = ControlKind::Radio;
    s.options = std::move(options);
    return s;
}

inline ParamSchema color(std::string key, std::string label, std::string showIf = {}) {
    ParamSchema s;
    s.key = std::move(key);
    s.label = std::move(label);
    s.kind = ControlKind::Color;
    s.showIf = std::move(showIf);
    return s;
}

inline ParamSchema withShowIf(ParamSchema s, std::string showIf) {
    s.showIf = std::move(showIf);
    return s;
}

}  // namespace velmo::schema
