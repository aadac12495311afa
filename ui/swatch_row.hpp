#pragma once
// SwatchRow: a caption and a row of round colour swatches, the chosen one ringed.

#include "ui/choice_button.hpp"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QVariantAnimation;

namespace velmo::ui {

// How far a swatch's box reaches past its circle, for the rings: a row placed with
// addOverhanging by this much ends with its last circle at the row's edge.
inline constexpr int kSwatchOverhang = 6;

// A colour as a person calls it ("Light blue"); its code for a colour of no palette.
QString colourName(const std::string& colour);

class Swatch : public ChoiceButton {
    Q_OBJECT
  public:
    Swatch(const std::string& colour, QWidget* parent = nullptr);
    const std::string& colour() const { return colour_; }
    // White shows on the pale panel only with a border.
    bool bordered() const { return colour_ == "#FFFFFF"; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

  private:
    void grow(bool on);

    std::string colour_;
    double scale_ = 1;
    QVariantAnimation* hover_;
};

class SwatchRow : public QWidget {
    Q_OBJECT
  public:
    SwatchRow(const QString& label, const std::vector<std::string>& colours,
              std::function<void(const std::string&)> onchange, QWidget* parent = nullptr);

    // Marks the swatch whose colour is exactly this text; none when none is.
    void setValue(const std::string& value);
    const std::vector<Swatch*>& swatches() const { return swatches_; }

  private:
    std::vector<Swatch*> swatches_;
};

}  // namespace velmo::ui
