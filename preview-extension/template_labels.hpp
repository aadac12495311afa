#pragma once
// The previewer's own Spanish names of the page templates.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace velmo::quicklook {

inline constexpr std::array<std::pair<std::string_view, std::string_view>, 15> TEMPLATE_LABELS{{
    {"blank", "En blanco"},
    {"grid", "Cuadrícula"},
    {"lineSingle", "Línea simple"},
    {"lineDouble", "Línea doble"},
    {"dots", "Puntos"},
    {"iso", "Isométrica"},
    {"hex", "Hexagonal"},
    {"polar", "Polar"},
    {"persp1", "1 punto fuga"},
    {"persp1Room", "Habitación 1pf"},
    {"persp2", "2 puntos fuga"},
    {"persp3", "3 puntos fuga"},
    {"storyboard", "Storyboard"},
    {"caligrafia", "Caligrafía"},
    {"pentagrama", "Pentagrama"},
}};

// The name the editor gives a page of each template until it is renamed: a page that still
// holds it shows the template's label above instead.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 15> DEFAULT_PAGE_NAMES{{
    {"blank", "Blank"},
    {"grid", "Grid"},
    {"lineSingle", "Single line"},
    {"lineDouble", "Double line"},
    {"dots", "Dots"},
    {"iso", "Isometric"},
    {"hex", "Hexagonal"},
    {"polar", "Polar"},
    {"persp1", "1-point"},
    {"persp1Room", "Room 1-point"},
    {"persp2", "2-point"},
    {"persp3", "3-point"},
    {"storyboard", "Storyboard"},
    {"caligrafia", "Calligraphy"},
    {"pentagrama", "Music staff"},
}};

constexpr std::optional<std::string_view> defaultPageName(std::string_view templateId) {
    for (const auto& [id, name] : DEFAULT_PAGE_NAMES)
        if (id == templateId) return name;
    return std::nullopt;
}

constexpr std::optional<std::string_view> templateLabel(std::string_view templateId) {
    for (const auto& [id, label] : TEMPLATE_LABELS)
        if (id == templateId) return label;
    return std::nullopt;
}

}  // namespace velmo::quicklook
