/*
 * Builds one control per entry of a template's parameter schema, in schema order, and keeps a Row
 * for each, pairing the widget with functions that show a resolved value or a mixed state. Every
 * control reports through onchange_ with its schema entry, and sliders ask startGesture for the
 * gesture of a drag. setParams resolves the stored map against the template, then shows, hides and
 * marks each row.
 */
#include "ui/param_panel.hpp"

#include "engine/palettes.hpp"
#include "ui/engine_texts.hpp"
#include "ui/section.hpp"
#include "ui/segmented_control.hpp"
#include "ui/slider_control.hpp"
#include "ui/swatch_row.hpp"
#include "ui/theme.hpp"
#include "ui/toggle_control.hpp"

#include <QVBoxLayout>

#include <algorithm>

namespace velmo::ui {

ParamPanel::ParamPanel(const Template& tmpl, OnChange onchange, StartGesture startGesture,
                       QWidget* parent)
    : QWidget(parent), template_(tmpl), onchange_(std::move(onchange)) {
    setClasses(this, "params");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const ParamSchema& s : template_.paramSchema) {
        const QString label = engineText(s.label);
        const std::string key = s.key;
        // The schema lives in the template table, as long as the program.
        const auto report = [this, &s](Json value) {
            // An empty onchange_ drops the change.
            if (onchange_) onchange_(s, value);
        };
        // A Row starts with no control and empty functions; each case below fills them.
        Row row{&s, nullptr, {}, {}};
        switch (s.kind) {
            case ControlKind::Toggle: {
                auto* c = new ToggleControl(label, report, this);
                row.control = c;
                row.show = [c, key](const Json& p) { c->setValue(on(p, key)); };
                row.showMixed = [c] { c->setMixed(); };
                column->addWidget(c);
                break;
            }
            case ControlKind::Radio: {
                std::vector<SegmentedControl::Option> options;
                for (const RadioOption& o : s.options)
                    options.push_back({o.value, engineText(o.caption)});
                auto* c = new SegmentedControl(label, std::move(options), report, this);
                row.control = c;
                row.show = [c, key](const Json& p) { c->setValue(text(p, key)); };
                // Mixed radios show as no segment chosen, by an empty value.
                row.showMixed = [c] { c->setValue({}); };
                column->addWidget(c);
                break;
            }
            case ControlKind::Color: {
                auto* c =
                    new SwatchRow(label, {inkPalette.begin(), inkPalette.end()}, report, this);
                row.control = c;
                // The mixed mark is cleared first so a value shown after a mixed state does not
                // stay marked.
                row.show = [c, key](const Json& p) {
                    c->setMixed(false);
                    c->setValue(text(p, key));
                };
                row.showMixed = [c] { c->setMixed(true); };
                addOverhanging(column, c, kSwatchOverhang);
                break;
            }
            case ControlKind::Slider: {
                auto* c = new SliderControl(label, SliderGrid(s.min, s.max, s.step), s.unit, report,
                                            this);
                // Without startGesture a slider gets no gesture of its own.
                if (startGesture) c->setGesture([startGesture, &s] { return startGesture(s); });
                row.control = c;
                row.show = [c, key](const Json& p) { c->setValue(num(p, key)); };
                row.showMixed = [c] { c->setMixed(); };
                column->addWidget(c);
                break;
            }
        }
        rows_.push_back(std::move(row));
    }
}

void ParamPanel::setParams(const Json& stored, const std::vector<std::string>& mixed) {
    // Resolving fills defaults, so each show reads the value the page is drawn with.
    const Json resolved = resolveParams(template_, stored);
    for (const Row& row : rows_) {
        // showIf names a key that must be on for the row to show; hidden rows are neither updated
        // nor marked mixed.
        const bool shown = row.schema->showIf.empty() || on(resolved, row.schema->showIf);
        row.control->setVisible(shown);
        if (!shown) continue;
        row.show(resolved);
        // Mixed parameters are matched by schema key.
        if (row.showMixed && std::find(mixed.begin(), mixed.end(), row.schema->key) != mixed.end())
            row.showMixed();
    }
}

}  // namespace velmo::ui
