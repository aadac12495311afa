/*
 * Maps page template ids to the previewer's Spanish labels in a fixed table. pageLabel shows the
 * id itself when templateLabel finds no entry.
 */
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

// Compares ids exactly, case included, scanning in table order; being constexpr, it can also run
// at compile time.
constexpr std::optional<std::string_view> templateLabel(std::string_view templateId) {
    for (const auto& [id, label] : TEMPLATE_LABELS)
        if (id == templateId) return label;
    return std::nullopt;
}

}  // namespace velmo::quicklook
