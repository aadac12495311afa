#pragma once
// The inspector's Templates tab: the saved page styles, applied to the selected page with
// one click, or deleted. The library is shared with other programs: the tab reads it afresh
// when it opens and whenever the window becomes active again.

#include "ui/editor_document.hpp"

#include <QWidget>

#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace velmo::ui {

class LibraryService;
class ThumbnailCache;

class TemplateLibraryPanel : public QWidget {
    Q_OBJECT
  public:
    TemplateLibraryPanel(EditorDocument& document, ThumbnailCache& thumbnails,
                         QWidget* parent = nullptr);
    ~TemplateLibraryPanel() override;

  protected:
    bool event(QEvent* event) override;

  private:
    void follow();
    void followSelection();
    void apply(const UserTemplate& record);
    void removeTemplate(const std::string& id);

    EditorDocument& document_;
    const ProjectStore& store_;
    LibraryService& library_;
    ThumbnailCache& thumbnails_;
    Subscription storeSubscription_, librarySubscription_;

    QLabel* empty_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<QAbstractButton*> cards_;  // the cards, in library order
};

}  // namespace velmo::ui
