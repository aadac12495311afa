#pragma once
// SwatchRow: a caption and a row of round colour swatches, the chosen one ringed.

#include "ui/choice_button.hpp"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QVariantAnimation;

namespace velmo::ui {

// How far a swatch's box reaches past its circle, for the rings: a row placed with
// addOverhanging by this much ends with its last circle at the row's edge.
inline constexpr int kSwatchOverhang = 6;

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
    // The selected pages differ here: no swatch is marked, and the row says so.
    void setMixed(bool mixed);
    bool mixed() const;
    const std::vector<Swatch*>& swatches() const { return swatches_; }

  private:
    std::vector<Swatch*> swatches_;
    QLabel* mixed_ = nullptr;
};

}  // namespace velmo::ui
