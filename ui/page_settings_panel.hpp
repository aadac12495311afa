#pragma once
// The inspector's Page tab: the selected page's template, parameters, ink, paper, line
// weight, size and orientation, and saving its settings as a page style.

#include "ui/editor_document.hpp"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTimer;
class QVBoxLayout;

namespace velmo::ui {

class Button;
class HandleFields;
class LengthField;
class LibraryService;
class ParamPanel;
class Section;
class SegmentedControl;
class SliderControl;
class SwatchRow;
class OwnColourRow;
class TemplatePicker;

class PageSettingsPanel : public QWidget {
    Q_OBJECT
  public:
    explicit PageSettingsPanel(EditorDocument& document, QWidget* parent = nullptr);
    ~PageSettingsPanel() override;

    // The naming form of "Save as template": opened with the page's name, closed, and
    // whether it is open.
    void openNamingForm();
    void closeNamingForm();
    bool namingFormOpen() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void showTemplate(const std::string& templateId);
    void saveTemplate();
    void chooseSize(int index);
    void applyCustomSize();
    void showSize(const Page& page);
    void checkLineWeight();

    EditorDocument& document_;
    const ProjectStore& store_;
    Subscription subscription_;

    std::optional<Page> shown_;  // the page the controls show
    // Whether the line weight is used is found by building the page: while a slider or a
    // handle is dragged, once the drag pauses rather than on every step.
    QTimer* weightCheck_ = nullptr;
    bool shownAlone_ = true;  // and no other page was selected with it
    QVBoxLayout* column_ = nullptr;
    Section* templateSection_ = nullptr;
    TemplatePicker* picker_ = nullptr;
    Section* paramsSection_ = nullptr;
    ParamPanel* params_ = nullptr;
    Section* handlesSection_ = nullptr;
    HandleFields* handles_ = nullptr;
    SwatchRow* ink_ = nullptr;
    SwatchRow* paper_ = nullptr;
    OwnColourRow* ownInk_ = nullptr;
    OwnColourRow* ownPaper_ = nullptr;
    SliderControl* weight_ = nullptr;
    SegmentedControl* size_ = nullptr;
    QComboBox* sizeChoice_ = nullptr;
    QWidget* customSize_ = nullptr;
    LengthField* customWidth_ = nullptr;
    LengthField* customHeight_ = nullptr;
    SegmentedControl* orientation_ = nullptr;
    Button* saveAsTemplate_ = nullptr;
    QWidget* namingForm_ = nullptr;
    QLineEdit* name_ = nullptr;
    Button* confirm_ = nullptr;
};

}  // namespace velmo::ui
