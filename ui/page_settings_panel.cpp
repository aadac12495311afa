/*
 * Builds the inspector column for the selected page and keeps it in step with the project store.
 * The constructor lays out the template, ink and paper, format and save sections, wires each
 * control to an EditorDocument setter, and subscribes so that page or selection changes run
 * follow(). follow() compares the selected page with the copy last shown, rebuilds the parameter
 * and handle sections only when the template changes, and marks as mixed whatever differs among
 * the other selected pages. The line-weight slider is enabled or disabled by building the page at
 * two weights, deferred by a single-shot timer during a gesture, while the naming form stands in
 * for the save button until confirmed, cancelled or escaped.
 */
#include "ui/page_settings_panel.hpp"
#include "ui/qt_text.hpp"

#include "engine/palettes.hpp"
#include "engine/text.hpp"
#include "project/page_rules.hpp"
#include "render/resolve.hpp"
#include "ui/button.hpp"
#include "ui/engine_texts.hpp"
#include "ui/handle_fields.hpp"
#include "ui/length_field.hpp"
#include "ui/library_service.hpp"
#include "ui/param_panel.hpp"
#include "ui/section.hpp"
#include "ui/segmented_control.hpp"
#include "ui/slider_control.hpp"
#include "ui/swatch_row.hpp"
#include "ui/template_picker.hpp"
#include "ui/theme.hpp"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace velmo::ui {

namespace {

// Copies a palette's entries into a vector of strings, the list SwatchRow is built from, whatever
// container the palette is.
std::vector<std::string> colours(const auto& palette) {
    return {palette.begin(), palette.end()};
}

// A name is blank when nothing is left after trimming white space; this both enables Save and
// makes saveTemplate refuse.
bool blank(const QString& name) {
    return trimWhiteSpace(name.toStdString()).empty();
}

// Pages denser than this are not built twice to find out: nothing the sliders reach is.
constexpr double kWeightCheckElements = 40000;

// Whether anything the page draws takes its stroke from the line weight: built at two
// weights, some stroke differs. A dots page (filled dots, a border of its own width) or a
// blank one draws nothing the line weight changes.
bool drawsWithLineWeight(const Page& page) {
    const PageSize size = pageSize(page);
    // A page estimated above the limit is reported as using the line weight without being built,
    // so its slider stays enabled.
    if (pageElementEstimate(page, size) > kWeightCheckElements) return true;
    constexpr double thin = 0.2, thick = 0.4;
    // Two resolved lists differ when their lengths differ, or at some index one element is filled
    // and the other is not, or both are strokes of different widths; filled elements' widths are
    // not compared.
    const auto differ = [](const std::vector<ResolvedElement>& ra,
                           const std::vector<ResolvedElement>& rb) {
        if (ra.size() != rb.size()) return true;
        for (std::size_t i = 0; i < ra.size(); ++i)
            if (ra[i].filled != rb[i].filled || (!ra[i].filled && ra[i].width != rb[i].width))
                return true;
        return false;
    };
    const auto a = buildPage(page, size, thin);
    // A build that fails counts as using the weight, so the slider is not disabled on a page that
    // could not be checked.
    if (!a) return true;
    const auto ra = resolvePrimitives(*a, page.ink(), thin);
    // A stroke without a weight of its own takes the line weight: the one build resolved at
    // the other weight shows it. This runs on every step of a slider; a second build costs
    // as much as the first.
    if (differ(ra, resolvePrimitives(*a, page.ink(), thick))) return true;
    // Strokes whose own weight the template derives from the line weight.
    const auto b = buildPage(page, size, thick);
    // The second build, at 0.4 mm, finds strokes whose width the template computes from the line
    // weight: a stroke set to twice the weight would resolve to 0.4 mm in ra and 0.8 mm here.
    return !b || differ(ra, resolvePrimitives(*b, page.ink(), thick));
}

// The step a parameter's control makes, as Edit ▸ Undo names it.
std::string changeOf(const ParamSchema& param) {
    // A parameter labelled "Spacing", say, gives "Change Spacing".
    return "Change " + param.label;
}

// The item data of the size list: a format id, or a tablet's profile after this prefix.
constexpr char kDevicePrefix[] = "device:";

}  // namespace

// Sections go into column_ in the order template, ink and paper, format, save; showTemplate later
// inserts its sections at index 1, right after the template. The subscription and the first
// follow() come last, so every control exists before a page is shown.
PageSettingsPanel::PageSettingsPanel(EditorDocument& document, QWidget* parent)
    : QWidget(parent), document_(document), store_(document.store()) {
    setClasses(this, "page-settings");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    templateSection_ = new Section(tr("Template"), true, this);
    // Picking a card goes straight to the document; the picker's shown value is set by follow()
    // once the store reports the change.
    picker_ = new TemplatePicker([this](const std::string& id) { document_.pickTemplate(id); },
                                 templateSection_);
    templateSection_->body()->addWidget(picker_);
    column_->addWidget(templateSection_);

    auto* inkAndPaper = new Section(tr("Ink & paper"), true, this);
    ink_ = new SwatchRow(
        tr("Ink color"), colours(inkPalette), [this](const std::string& c) { document_.setInk(c); },
        inkAndPaper);
    addOverhanging(inkAndPaper->body(), ink_, kSwatchOverhang);
    // Both own-colour rows set the same document value as the swatch row above them, and follow()
    // shows the page's colour in each.
    ownInk_ = new OwnColourRow(
        tr("Ink color"), [this](const std::string& c) { document_.setInk(c); }, inkAndPaper);
    inkAndPaper->body()->addWidget(ownInk_);
    paper_ = new SwatchRow(
        tr("Paper color"), colours(paperPalette),
        [this](const std::string& c) { document_.setPaper(c); }, inkAndPaper);
    addOverhanging(inkAndPaper->body(), paper_, kSwatchOverhang);
    ownPaper_ = new OwnColourRow(
        tr("Paper color"), [this](const std::string& c) { document_.setPaper(c); }, inkAndPaper);
    inkAndPaper->body()->addWidget(ownPaper_);
    // Both own-colour rows show the same recent list, refreshed whenever the document reports a
    // change and once now so neither starts empty.
    const auto showRecent = [this] {
        ownInk_->setRecent(document_.recentColours());
        ownPaper_->setRecent(document_.recentColours());
    };
    connect(&document_, &EditorDocument::recentColoursChanged, this, showRecent);
    showRecent();
    weight_ = new SliderControl(
        tr("Line weight"), SliderGrid(0.05, 0.6, 0.05), "mm",
        [this](double w) { document_.setWeight(w); }, inkAndPaper);
    // A drag begins a document gesture keyed to the weight member; its name is only marked for
    // translation, under EditorDocument's context rather than this panel's.
    weight_->setGesture([this] {
        return document_.beginGesture(
            EditorDocument::memberKey("weight"),
            QT_TRANSLATE_NOOP("velmo::ui::EditorDocument", "Change line weight"));
    });
    inkAndPaper->body()->addWidget(weight_);
    column_->addWidget(inkAndPaper);
    // start() restarts a running single-shot timer, so while steps keep coming the costly check
    // waits until 150 ms pass without one.
    weightCheck_ = new QTimer(this);
    weightCheck_->setSingleShot(true);
    weightCheck_->setInterval(150);
    connect(weightCheck_, &QTimer::timeout, this, &PageSettingsPanel::checkLineWeight);

    auto* format = new Section(tr("Format"), true, this);
    size_ = new SegmentedControl(
        tr("Size"), {{"a5", "A5"}, {"a4", "A4"}},
        [this](const std::string& v) { document_.setSize(v); }, format);
    format->body()->addWidget(size_);
    // Every size of the table, a size typed in and the tablets' screens; the segments above
    // are the two most used.
    sizeChoice_ = new QComboBox(format);
    setClasses(sizeChoice_, "size-choice");
    sizeChoice_->setAccessibleName(tr("Paper size"));
    sizeChoice_->setToolTip(tr("Paper size, a size of your own, or a tablet's screen"));
    sizeChoice_->setFont(makeFont({Face::Ui, 12}));
    // The list is every format of the table, then Custom, a separator, then one item per device
    // profile whose data is kDevicePrefix before the id; chooseSize tells them apart by that data.
    for (const PageFormat& f : pageFormats)
        sizeChoice_->addItem(tr(std::string(f.label).c_str()), qs(std::string(f.id)));
    sizeChoice_->addItem(tr("Custom"), qs(std::string(kCustomFormat)));
    sizeChoice_->insertSeparator(sizeChoice_->count());
    for (const DeviceProfile& d : deviceProfiles)
        sizeChoice_->addItem(tr("Device: %1").arg(qs(std::string(d.name))),
                             QString(kDevicePrefix) + qs(std::string(d.id)));
    // activated fires only on the person's choice, not on setCurrentIndex in showSize, so showing
    // a page never writes a size back.
    connect(sizeChoice_, &QComboBox::activated, this, &PageSettingsPanel::chooseSize);
    format->body()->addWidget(sizeChoice_);

    customSize_ = new QWidget(format);
    setClasses(customSize_, "custom-size");
    auto* customRow = new QHBoxLayout(customSize_);
    customRow->setContentsMargins(0, 2, 0, 2);
    customRow->setSpacing(6);
    customWidth_ = new LengthField(tr("Width"), kMinCustomMm, kMaxCustomMm, " mm", customSize_);
    customHeight_ = new LengthField(tr("Height"), kMinCustomMm, kMaxCustomMm, " mm", customSize_);
    for (LengthField* field : {customWidth_, customHeight_}) {
        field->setToolTip(tr("%1 in millimetres, %2 to %3")
                              .arg(field->accessibleName())
                              .arg(kMinCustomMm)
                              .arg(kMaxCustomMm));
        field->setFont(makeFont({Face::Ui, 12}));
    }
    customRow->addWidget(customWidth_, 1);
    customRow->addWidget(
        themedLabel(QString::fromUtf8("\u00D7"), {Face::Ui, 12}, Token::Ink3, customSize_));
    customRow->addWidget(customHeight_, 1);
    // Either field's change sends both fields' values through applyCustomSize.
    for (LengthField* field : {customWidth_, customHeight_})
        connect(field, &QDoubleSpinBox::valueChanged, this, &PageSettingsPanel::applyCustomSize);
    // Hidden until showSize finds a custom size not tied to a device.
    customSize_->hide();
    format->body()->addWidget(customSize_);
    orientation_ = new SegmentedControl(
        tr("Orientation"), {{"portrait", tr("Portrait")}, {"landscape", tr("Landscape")}},
        [this](const std::string& v) { document_.setOrientation(v); }, format);
    format->body()->addWidget(orientation_);
    column_->addWidget(format);

    auto* save = new Section({}, false, this);
    saveAsTemplate_ = new Button(QString::fromUtf8("\uFF0B ") + tr("Save as template"),
                                 Button::Variant::Plain, {}, save);
    connect(saveAsTemplate_, &QAbstractButton::clicked, this, &PageSettingsPanel::openNamingForm);
    save->body()->addWidget(saveAsTemplate_);

    namingForm_ = new QWidget(save);
    setClasses(namingForm_, "tmpl-form");
    auto* form = new QVBoxLayout(namingForm_);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(8);
    name_ = new QLineEdit(namingForm_);
    setClasses(name_, "tmpl-name-input");
    name_->setPlaceholderText(tr("Template name"));
    // The library keeps names up to this many characters; a field counts UTF-16 units, so
    // nothing it takes is refused there.
    name_->setMaxLength(static_cast<int>(kMaxStyleNameLength));
    name_->setAccessibleName(tr("Template name"));
    name_->setFont(makeFont({Face::Ui, 12}));
    name_->setTextMargins(10 - 2, 7 - 2, 10 - 2, 7 - 2);
    // The panel sees the field's key presses so that Escape closes the form; see eventFilter.
    name_->installEventFilter(this);
    form->addWidget(name_);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* cancel = new Button(tr("Cancel"), Button::Variant::Ghost, {}, namingForm_);
    confirm_ = new Button(tr("Save"), Button::Variant::Primary, {}, namingForm_);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm_, 1);
    form->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, &PageSettingsPanel::closeNamingForm);
    connect(confirm_, &QAbstractButton::clicked, this, &PageSettingsPanel::saveTemplate);
    // Return saves like the button, but returnPressed fires even while Save is disabled, so
    // saveTemplate checks the name again.
    connect(name_, &QLineEdit::returnPressed, this, &PageSettingsPanel::saveTemplate);
    connect(name_, &QLineEdit::textChanged, this,
            [this](const QString& text) { confirm_->setEnabled(!blank(text)); });
    namingForm_->hide();
    save->body()->addWidget(namingForm_);
    column_->addWidget(save);
    column_->addStretch(1);

    // Only page and selection changes reach follow(); other store changes leave the panel as it
    // is.
    subscription_ = store_.subscribe([this](const StoreChange& change) {
        if (change.has(ProjectStore::PagesChanged | ProjectStore::SelectionChanged)) follow();
    });
    follow();
}

PageSettingsPanel::~PageSettingsPanel() = default;

void PageSettingsPanel::checkLineWeight() {
    // Stopped first, so a direct call also cancels a pending timed check and it does not run
    // twice.
    weightCheck_->stop();
    const Page* page = store_.selected();
    if (!page) return;
    // A null reason when something uses the weight, a text saying why otherwise.
    weight_->setDisabledReason(drawsWithLineWeight(*page)
                                   ? QString()
                                   : tr("Nothing on this page is drawn with the line weight."));
}

// Without a selected page nothing changes and the last page stays shown.
void PageSettingsPanel::follow() {
    const Page* page = store_.selected();
    if (!page) return;
    // The others selected with the current page; what differs among them shows as mixed.
    std::vector<const Page*> others;
    // Rows index into pages(); the current page is skipped by address, so others holds only the
    // rest of the selection.
    for (const int r : store_.selectedRows()) {
        const Page& p = store_.pages()[static_cast<std::size_t>(r)];
        if (&p != page) others.push_back(&p);
    }
    // A lone page equal to the one already shown alone needs nothing redone; after a multiple
    // selection shownAlone_ is false, so a full pass clears the mixed marks.
    if (others.empty() && shownAlone_ && shown_ && page->sameValue(*shown_)) return;
    const SelectionDifferences mixed = selectionDifferences(*page, others);
    // Only the template, parameters, format and orientation change what is built; ink, paper and
    // weight alone never trigger the line-weight check.
    const bool drawingChanged = !shown_ || page->templateId() != shown_->templateId() ||
                                page->params() != shown_->params() ||
                                page->format() != shown_->format() ||
                                page->landscape() != shown_->landscape();
    // Compared with shown_ before it is replaced, so parameter and handle widgets survive every
    // edit within one template.
    if (!shown_ || page->templateId() != shown_->templateId()) showTemplate(page->templateId());
    const std::optional<Page> previous = std::exchange(shown_, *page);
    shownAlone_ = others.empty();
    if (drawingChanged) {
        // Same template, format and orientation during a gesture means a slider or handle drag:
        // the check waits for the timer. A new template, size or orientation is checked at once.
        const bool sameKind = previous && page->templateId() == previous->templateId() &&
                              page->format() == previous->format() &&
                              page->landscape() == previous->landscape();
        if (sameKind && document_.gestureUnderWay())
            weightCheck_->start();
        else
            checkLineWeight();
    }
    const Template* t = findTemplate(page->templateId());
    // With differing templates the badge says Mixed and the picker selects nothing; an unknown
    // template's badge is engineText of its id.
    templateSection_->setBadge(mixed.templateId ? tr("Mixed")
                                                : engineText(t ? t->label : page->templateId()));
    picker_->setValue(mixed.templateId ? std::string() : page->templateId());
    // params_ and handles_ are null when the template has no schema or no handles, so those rows
    // are skipped.
    if (params_) params_->setParams(page->params(), mixed.params);
    if (handles_) handles_->setHandles(pageHandles(*page), mixed.handleX, mixed.handleY);
    // What the page is drawn with: a member it lacks shows its fall-back.
    ink_->setMixed(mixed.ink);
    if (!mixed.ink) ink_->setValue(page->ink());
    paper_->setMixed(mixed.paper);
    if (!mixed.paper) paper_->setValue(page->paper());
    if (mixed.ink)
        ownInk_->setMixed();
    else
        ownInk_->setValue(page->ink());
    if (mixed.paper)
        ownPaper_->setMixed();
    else
        ownPaper_->setValue(page->paper());
    // The value is set before the mixed mark so the mark is what stays shown.
    weight_->setValue(page->lineWeight());
    if (mixed.weight) weight_->setMixed();
    // With differing sizes neither segment nor list item is chosen (index -1 is no item in Qt) and
    // the custom fields hide.
    if (mixed.size) {
        size_->setValue(std::string());
        sizeChoice_->setCurrentIndex(-1);
        customSize_->setVisible(false);
    } else {
        showSize(*page);
    }
    // An empty value selects neither orientation segment when orientations differ.
    orientation_->setValue(mixed.orientation ? std::string()
                                             : (page->landscape() ? "landscape" : "portrait"));
}

// The list selects the page's device item for any device other than kCustomDevice, else the item
// of its format id; findData gives -1 for an id not listed, leaving nothing chosen. Width and
// height fields show only for kCustomFormat without such a device: a custom page on a tablet
// profile shows the device item and no fields.
void PageSettingsPanel::showSize(const Page& page) {
    size_->setValue(page.format());
    const auto device = pageDevice(page);
    QString value = qs(page.format());
    if (device && device->id != kCustomDevice) value = QString(kDevicePrefix) + qs(device->id);
    sizeChoice_->setCurrentIndex(sizeChoice_->findData(value));
    const PaperSize paper = page.paperSize();
    const bool custom = paper.format == kCustomFormat && !(device && device->id != kCustomDevice);
    if (custom) {
        customWidth_->showValue(paper.width);
        customHeight_->showValue(paper.height);
    }
    customSize_->setVisible(custom);
}

// Dispatches on the item's data: a device prefix sets a device size, Custom keeps the current size
// as custom, anything else is a format id for setSize. Nothing happens with no selected page.
void PageSettingsPanel::chooseSize(int index) {
    const QString value = sizeChoice_->itemData(index).toString();
    const Page* page = store_.selected();
    if (!page) return;
    if (value.startsWith(kDevicePrefix)) {
        // The prefix "device:" is 7 characters, so mid(7) leaves the profile id.
        document_.setDeviceSize(value.mid(int(std::strlen(kDevicePrefix))).toStdString());
        return;
    }
    if (value == qs(std::string(kCustomFormat))) {
        // A size of one's own starts from the size the page has, so nothing moves yet.
        const PaperSize paper = page->paperSize();
        document_.setPaperSize(std::string(kCustomFormat), paper.width, paper.height);
        // Focus and selection go to the width so typing replaces it at once.
        customWidth_->setFocus(Qt::OtherFocusReason);
        customWidth_->selectAll();
        return;
    }
    document_.setSize(value.toStdString());
}

void PageSettingsPanel::applyCustomSize() {
    // Both fields are read each time, so every change sends a complete size in millimetres.
    document_.setPaperSize(std::string(kCustomFormat), customWidth_->value(),
                           customHeight_->value());
}

// Deletes the previous parameter and handle sections (deleting null does nothing on the first
// call) and builds fresh ones for the template.
void PageSettingsPanel::showTemplate(const std::string& templateId) {
    const Template* t = findTemplate(templateId);
    // A template this version does not know shows its id as stored, and no parameters.
    templateSection_->setBadge(t ? engineText(t->label) : qs(templateId));
    picker_->setValue(templateId);
    delete paramsSection_;
    paramsSection_ = nullptr;
    params_ = nullptr;
    delete handlesSection_;
    handlesSection_ = nullptr;
    handles_ = nullptr;
    if (t && t->handles) {
        // The positions the handles are dragged to on the canvas, typed instead.
        handlesSection_ = new Section(tr("Vanishing points"), true, this);
        handles_ = new HandleFields(
            [this](const std::string& key, bool horizontal, double mm) {
                document_.moveHandle(
                    key, horizontal ? EditorDocument::Axis::X : EditorDocument::Axis::Y, mm);
            },
            handlesSection_);
        handlesSection_->body()->addWidget(handles_);
        // Handles go in at index 1 first; the parameters section inserted there afterwards pushes
        // them below it, giving template, parameters, vanishing points.
        column_->insertWidget(1, handlesSection_);
        handlesSection_->show();
    }
    // An unknown template, or one without parameters, stops here with no parameters section.
    if (!t || t->paramSchema.empty()) return;
    paramsSection_ = new Section(tr("Parameters"), true, this);
    params_ = new ParamPanel(
        *t,
        [this](const ParamSchema& param, const Json& value) {
            document_.setParam(param.key, value, param.label);
        },
        [this](const ParamSchema& param) {
            // Each parameter's drag begins a gesture keyed to its own key and named by changeOf.
            return document_.beginGesture(EditorDocument::paramKey(param.key), changeOf(param));
        },
        paramsSection_);
    paramsSection_->body()->addWidget(params_);
    column_->insertWidget(1, paramsSection_);
    paramsSection_->show();
    // Made after the sections below it, its controls would come last on Tab.
    QWidget* previous = picker_->cards().back();
    for (QWidget* w : params_->findChildren<QWidget*>()) {
        // Widgets that take no Tab focus are skipped so the chain links only real stops.
        if (!(w->focusPolicy() & Qt::TabFocus)) continue;
        QWidget::setTabOrder(previous, w);
        previous = w;
    }
    if (handles_)
        for (QWidget* w : handles_->fields()) {
            QWidget::setTabOrder(previous, w);
            previous = w;
        }
}

// Without a selected page the field starts empty and Save disabled.
void PageSettingsPanel::openNamingForm() {
    const Page* page = store_.selected();
    // A page's own name may be far longer than a style's: the field starts with what fits,
    // never half a character.
    QString name = page ? qs(page->name()) : QString();
    // Cut at maxLength UTF-16 units; with a limit of 3, "ab😀" (4 units) keeps "ab" plus a lone
    // high surrogate, which is chopped to leave "ab".
    if (name.size() > name_->maxLength()) {
        name.truncate(name_->maxLength());
        if (name.back().isHighSurrogate()) name.chop(1);
    }
    name_->setText(name);
    // Set explicitly because setText emits textChanged only when the text differs from what the
    // field held.
    confirm_->setEnabled(!blank(name_->text()));
    saveAsTemplate_->hide();
    namingForm_->show();
    name_->setFocus(Qt::OtherFocusReason);
    // The form is taller than the button it replaces: bring all of it into view once it is
    // laid out.
    QTimer::singleShot(0, this, [this] {
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                if (namingFormOpen()) area->ensureWidgetVisible(namingForm_, 0, kPad - 4);
                return;
            }
    });
}

void PageSettingsPanel::closeNamingForm() {
    // The keyboard goes back to the window, not to whichever control follows the field.
    if (namingForm_->isAncestorOf(QApplication::focusWidget())) name_->clearFocus();
    namingForm_->hide();
    saveAsTemplate_->show();
}

bool PageSettingsPanel::namingFormOpen() const {
    // isHidden rather than isVisible, so the form counts as open even while the panel itself is
    // not shown.
    return !namingForm_->isHidden();
}

void PageSettingsPanel::saveTemplate() {
    // Checked again because Return arrives even with Save disabled, and the selection may have
    // gone since the form opened.
    if (!store_.selected() || blank(name_->text())) return;
    // Said when the storage has taken it, or why not; the form closes at once.
    document_.saveStyle(name_->text().toStdString());
    closeNamingForm();
}

// Only Escape in the name field is consumed; every other event goes on to QWidget.
bool PageSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        closeNamingForm();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmo::ui
