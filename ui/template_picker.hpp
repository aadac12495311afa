#pragma once
// TemplatePicker: every template as a card with its drawing and label, three to a row, the
// page's own marked.

#include "ui/choice_button.hpp"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace velmo::ui {

class TemplateCard : public ChoiceButton {
    Q_OBJECT
  public:
    TemplateCard(const std::string& templateId, const QString& label, QWidget* parent = nullptr);
    const std::string& templateId() const { return id_; }
    // The card's height at a width: padding, a square icon box, the gap and one line.
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    std::string id_;
    QWidget* iconBox_;
    QWidget* label_;
};

class TemplatePicker : public QWidget {
    Q_OBJECT
  public:
    explicit TemplatePicker(std::function<void(const std::string&)> onpick,
                            QWidget* parent = nullptr);

    // Marks the card of this template id; none for an id the registry lacks.
    void setValue(const std::string& templateId);
    const std::vector<TemplateCard*>& cards() const { return cards_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int cardWidth(int width) const;
    std::vector<TemplateCard*> cards_;
};

}  // namespace velmo::ui
