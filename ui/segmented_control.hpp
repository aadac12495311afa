#pragma once
// SegmentedControl: a caption over a row of options, the chosen one raised.

#include "ui/choice_button.hpp"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmo::ui {

class SegmentedControl : public QWidget {
    Q_OBJECT
  public:
    struct Option {
        std::string value;
        QString caption;
    };
    SegmentedControl(const QString& label, std::vector<Option> options,
                     std::function<void(const std::string&)> onchange, QWidget* parent = nullptr);

    // Marks the option of this value; none when no option has it.
    void setValue(const std::string& value);
    // The option buttons, in order.
    const std::vector<ChoiceButton*>& buttons() const { return buttons_; }

  private:
    std::vector<Option> options_;
    std::vector<ChoiceButton*> buttons_;
};

}  // namespace velmo::ui
