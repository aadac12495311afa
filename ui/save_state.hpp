#pragma once
// The lasting mark in the top bar while the latest work is not kept in local storage: the
// project's autosave, the saved styles, or a storage that cannot be written at all. It
// stays until what it names is kept, unlike a toast that the next one replaces.

#include "project/keep_state.hpp"

#include <QWidget>

#include <map>

namespace velmo::ui {

class SaveStateIndicator : public QWidget {
    Q_OBJECT
  public:
    // What may not be kept.
    enum class Source { Project, Styles };

    explicit SaveStateIndicator(QWidget* parent = nullptr);

    void setState(Source source, const KeepState& state);
    // Whether something is not kept (the mark shows).
    bool warning() const { return !unkept_.empty(); }
    // What is not kept and why, one sentence a source: the tooltip and the description a
    // screen reader reads.
    QString details() const;

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void refresh();

    std::map<Source, std::string> unkept_;  // the reason of each source not kept
    bool keyboardFocus_ = false;
};

// What a quit leaves unkept, in sentences for the person; empty when all is kept.
QString notKeptAtQuit(const KeepState& project, const KeepState& styles);

}  // namespace velmo::ui
