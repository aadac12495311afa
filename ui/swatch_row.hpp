#pragma once
// SwatchRow: a caption and a row of round colour swatches, the chosen one ringed.

#include "ui/choice_button.hpp"

#include <QColorDialog>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QVariantAnimation;

namespace velmo::ui {

// How far a swatch's box reaches past its circle, for the rings: a row placed with
// addOverhanging by this much ends with its last circle at the row's edge.
inline constexpr int kSwatchOverhang = 6;

// A colour as a person calls it ("Light blue"): a palette's own word, else the nearest of a
// short list; empty for text that is no colour.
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
    // The selected pages differ here: no swatch is marked, and the row says so.
    void setMixed(bool mixed);
    bool mixed() const;
    const std::vector<Swatch*>& swatches() const { return swatches_; }

  private:
    std::vector<Swatch*> swatches_;
    QLabel* mixed_ = nullptr;
};

// Own colours under a swatch row: the last colours used that are none of the presets, a field
// for a hex code (Enter applies it, Escape gives it up) and the system's colour dialog.
class OwnColourRow : public QWidget {
    Q_OBJECT
  public:
    OwnColourRow(const QString& label, std::function<void(const std::string&)> onchange,
                 QWidget* parent = nullptr);

    void setRecent(const std::vector<std::string>& colours);
    // The page's colour: in the field, and marked when it is one of the recent ones.
    void setValue(const std::string& colour);
    void setMixed();

    const std::vector<Swatch*>& swatches() const { return swatches_; }
    QLineEdit* hexField() const { return hex_; }
    QAbstractButton* dialogButton() const { return more_; }
    QColorDialog* dialog() const { return dialog_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openDialog();

    QString label_;
    std::function<void(const std::string&)> onchange_;
    QWidget* recent_ = nullptr;
    std::vector<Swatch*> swatches_;
    QLineEdit* hex_ = nullptr;
    QToolButton* more_ = nullptr;
    QPointer<QColorDialog> dialog_;
    QString shown_;
};

}  // namespace velmo::ui
