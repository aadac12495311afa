#pragma once
// The editor's button: a plain, primary or ghost button with an optional icon before the
// text, hover and press feedback, and a dimmed look when disabled.

#include "ui/theme.hpp"

#include <QAbstractButton>

class QVariantAnimation;

class QAction;

namespace velmo::ui {

class Button : public QAbstractButton {
    Q_OBJECT
  public:
    enum class Variant { Plain, Primary, Ghost };

    Button(const QString& text, Variant variant = Variant::Plain, const QString& icon = {},
           QWidget* parent = nullptr);

    Variant variant() const { return variant_; }
    // Another type than the button's 12 px medium interface type.
    void setFontSpec(const FontSpec& spec);
    // An icon after the text, drawn `size` pixels square.
    void setTrailingIcon(const QString& name, int size);
    void setIconSize(int size);
    // Centres text and icon in a button wider than its content (the default) or not.
    void setCentred(bool centred);
    // The button gives the action's command: a click triggers it, and the button is enabled
    // and explained (tooltip) as the action is.
    void bindAction(QAction* action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hovered() const { return hovered_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct Colors {
        QColor background, border, text;
    };
    Colors colorsAt(double hover) const;
    void animateHover(bool on);
    void updateCursor();

    Variant variant_;
    QString icon_, trailingIcon_;
    int iconSize_ = 14, trailingSize_ = 9;
    bool centred_ = true;
    bool hovered_ = false;
    double hover_ = 0;  // 0 normal, 1 hovered; eased in between
    QVariantAnimation* hoverAnimation_ = nullptr;
};

}  // namespace velmo::ui
