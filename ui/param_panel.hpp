#pragma once
// ParamPanel: a template's controls in their order, each showing what the page draws with
// and reporting the person's changes.

#include "engine/json.hpp"
#include "engine/template.hpp"
#include "ui/editor_document.hpp"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace velmo::ui {

class ParamPanel : public QWidget {
    Q_OBJECT
  public:
    // Told which parameter the person changed, and to what.
    using OnChange = std::function<void(const ParamSchema& param, const Json& value)>;
    // Asked for the gesture of a slider's drag or held key.
    using StartGesture = std::function<EditorDocument::Gesture(const ParamSchema& param)>;

    ParamPanel(const Template& tmpl, OnChange onchange, StartGesture startGesture,
               QWidget* parent = nullptr);

    // Shows the page's stored parameters: each control the value the page is drawn with
    // (the template's default for a key the map lacks or holds unusably), and only the
    // controls whose condition holds.
    // `mixed` names the parameters in which the selected pages differ: those controls say so.
    void setParams(const Json& stored, const std::vector<std::string>& mixed = {});

  private:
    struct Row {
        const ParamSchema* schema;
        QWidget* control;
        std::function<void(const Json& resolved)> show;
        std::function<void()> showMixed;
    };
    const Template& template_;
    OnChange onchange_;
    std::vector<Row> rows_;
};

}  // namespace velmo::ui
