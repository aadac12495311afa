/*
 * Offers three radio choices: all pages, a typed list of numbers, or the selected page. read()
 * turns the checked choice into 0-based page indices. Every toggle and every edit of the field
 * emits changed, and typing in the field checks the range option first.
 */
#include "ui/page_choice.hpp"

#include "render/imposition.hpp"
#include "ui/accessibility.hpp"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velmo::ui {

PageChoice::PageChoice(std::size_t pageCount, std::optional<std::size_t> selected, QWidget* parent)
    : QWidget(parent), pageCount_(pageCount), selected_(selected) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    allPages_ = named(new QRadioButton(tr("All pages"), this), tr("All pages"));
    rangePages_ = named(new QRadioButton(tr("Pages"), this), tr("Pages by number"));
    range_ = named(new QLineEdit(this), tr("Page numbers"),
                   tr("Page numbers and ranges from 1, separated by commas, as 1-8,12"));
    range_->setPlaceholderText(QStringLiteral("1-8,12"));
    selectedPage_ = named(new QRadioButton(tr("Selected page"), this), tr("Selected page"));
    // The Selected page option is disabled when no page is selected.
    selectedPage_->setEnabled(selected_.has_value());
    auto* group = new QButtonGroup(this);
    for (QRadioButton* b : {allPages_, rangePages_, selectedPage_})
        group->addButton(b);
    allPages_->setChecked(true);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rangePages_);
    rangeRow->addWidget(range_, 1);
    column->addWidget(allPages_);
    column->addLayout(rangeRow);
    column->addWidget(selectedPage_);

    for (QRadioButton* b : {allPages_, rangePages_, selectedPage_})
        connect(b, &QAbstractButton::toggled, this, &PageChoice::changed);
    connect(range_, &QLineEdit::textEdited, this, [this] {
        // Typing numbers means taking those.
        if (!rangePages_->isChecked()) rangePages_->setChecked(true);
        Q_EMIT changed();
    });
}

bool PageChoice::read(std::optional<std::vector<std::size_t>>& pages, QString* error) const {
    // Reset first, so that both "all pages" and a selected-page choice with nothing selected leave
    // it empty, which means all pages.
    pages.reset();
    if (rangePages_->isChecked()) {
        std::string why;
        // Spaces between numbers are how people type lists.
        pages = parsePageRange(range_->text().remove(' ').toStdString(), pageCount_, &why);
        if (!pages && error) *error = tr("Pages: %1").arg(QString::fromStdString(why));
        return pages.has_value();
    }
    // Yields the one selected index; the option is disabled when there is none.
    if (selectedPage_->isChecked() && selected_) pages = std::vector<std::size_t>{*selected_};
    return true;
}

}  // namespace velmo::ui
