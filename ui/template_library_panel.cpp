#include "ui/template_library_panel.hpp"

#include "ui/choice_button.hpp"
#include "ui/icons.hpp"
#include "ui/library_service.hpp"
#include "ui/section.hpp"
#include "ui/theme.hpp"
#include "ui/thumbnails.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <map>

namespace velmo::ui {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

const QString kDash = QString::fromUtf8("\u2014");

// A paragraph of muted text with a word in emphasis, as rich text.
QLabel* paragraph(const QString& html, double lineHeight, QWidget* parent, bool centred = false) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(true);
    l->setFont(makeFont({Face::Ui, 11.5}));
    l->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(color(Token::Ink3).name()));
    l->setText(QStringLiteral("<div style=\"line-height: %1%%2\">%3</div>")
                   .arg(qRound(lineHeight * 100))
                   .arg(centred ? "; text-align: center" : "")
                   .arg(html));
    return l;
}

// The waste-bin button at a card's right end.
class DeleteButton : public PlainButton {
  public:
    explicit DeleteButton(QWidget* parent) : PlainButton(parent) {
        setClasses(this, "tmpl-del");
        setToolTip("Delete template");
        setAccessibleName("Delete template");
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(14 + 2 * 4, 14 + 2 * 4);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hot = underMouse() || hasFocus();
        if (hot) {
            p.setPen(Qt::NoPen);
            p.setBrush(color(Token::Panel2));
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        paintIcon(p, "trash", QRectF(4, 4, 14, 14),
                  hot ? color(Token::Accent) : color(Token::Ink3));
    }
};

// A saved style's thumbnail: its PageThumbnail in a small framed box.
class Thumb : public QWidget {
  public:
    Thumb(ThumbnailCache& cache, QWidget* parent) : QWidget(parent), cache_(cache) {
        setClasses(this, "tmpl-thumb");
        setFixedSize(34, 48);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPage(const QString& slot, const Page& page) {
        slot_ = slot;
        page_ = page;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(color(Token::Line), 1));
        p.setBrush(color(Token::Bg2));
        p.drawRoundedRect(box, 3, 3);
        const QImage image =
            cache_.thumbnail(slot_, page_, size() - QSize(2, 2), devicePixelRatioF());
        if (image.isNull()) return;
        QPainterPath clip;
        clip.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
        p.setClipPath(clip);
        p.drawImage(QPointF(1, 1), image);
    }

  private:
    ThumbnailCache& cache_;
    QString slot_;
    Page page_;
};

// A saved style: its thumbnail, its name over what a click does, and the delete button.
class LibraryCard : public PlainButton {
  public:
    LibraryCard(ThumbnailCache& cache, QWidget* parent) : PlainButton(parent) {
        setClasses(this, "tmpl-card");
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(10);
        thumb_ = new Thumb(cache, this);
        row->addWidget(thumb_);
        auto* info = new QWidget(this);
        setClasses(info, "tmpl-info");
        info->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* lines = new QVBoxLayout(info);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        lines->addStretch(1);
        name_ = new ElidedLabel({}, {Face::Ui, 12.5, 500}, Token::Ink, info, "tmpl-name");
        lines->addWidget(name_);
        sub_ =
            new ElidedLabel({}, {Face::Mono, 9.5, 400, 0.05, true}, Token::Ink3, info, "tmpl-sub");
        lines->addWidget(sub_);
        lines->addStretch(1);
        row->addWidget(info, 1);
        delete_ = new DeleteButton(this);
        row->addWidget(delete_);
    }

    void setRecord(const QString& slot, const UserTemplate& record) {
        record_ = record;
        const QString name = qs(record.name());
        name_->setText(name);
        setAccessibleName(name);
        thumb_->setPage(slot, Page(record.data));
    }
    const UserTemplate& record() const { return record_; }
    void setSub(const QString& text) {
        if (sub_->text() == text) return;
        sub_->setText(text);
        setAccessibleDescription(text);
    }
    QAbstractButton* deleteButton() const { return delete_; }
    QWidget* thumb() const { return thumb_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(underMouse() ? color(Token::Ink) : color(Token::Line), 1));
        p.setBrush(color(Token::Panel));
        p.drawRoundedRect(box, kRadiusSm, kRadiusSm);
        if (hasFocus()) {
            p.setPen(QPen(color(Token::Accent2), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box.adjusted(1, 1, -1, -1), kRadiusSm - 1, kRadiusSm - 1);
        }
    }

  private:
    UserTemplate record_;
    Thumb* thumb_;
    ElidedLabel* name_;
    ElidedLabel* sub_;
    DeleteButton* delete_;
};

LibraryCard* asCard(QAbstractButton* button) {
    return static_cast<LibraryCard*>(button);
}

}  // namespace

TemplateLibraryPanel::TemplateLibraryPanel(EditorDocument& document, ThumbnailCache& thumbnails,
                                           QWidget* parent)
    : QWidget(parent),
      document_(document),
      store_(document.store()),
      library_(document.library()),
      thumbnails_(thumbnails) {
    setClasses(this, "template-library");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* section = new Section("My templates", false, this);
    section->setHeadingGap(12 - 4);
    QVBoxLayout* body = section->body();
    auto* intro = paragraph(
        "Saved page styles (type, parameters, ink, paper). Apply them to the selected page. "
        "Save them from the <i>Page</i> tab; they persist across projects.",
        1.45, section);
    setClasses(intro, "tmpl-intro");
    body->addWidget(intro);
    body->addSpacing(12);
    empty_ = paragraph(QString::fromUtf8("No templates yet.<br>Use \u00ABSave as template\u00BB in "
                                         "the <i>Page</i> tab."),
                       1.5, section, true);
    setClasses(empty_, "tmpl-empty");
    empty_->setContentsMargins(0, 8, 0, 8);
    body->addWidget(empty_);
    list_ = new QVBoxLayout;
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(6);
    body->addLayout(list_);
    column->addWidget(section);
    column->addStretch(1);

    librarySubscription_ = library_.subscribe([this] { follow(); });
    storeSubscription_ = store_.subscribe([this](const StoreChange& change) {
        if (change.has(ProjectStore::PagesChanged | ProjectStore::SelectionChanged))
            followSelection();
    });
    connect(&thumbnails_, &ThumbnailCache::ready, this, [this] {
        for (QAbstractButton* card : cards_)
            asCard(card)->thumb()->update();
    });
    follow();
    // Styles another program stored since the library was last read.
    library_.reload();
}

TemplateLibraryPanel::~TemplateLibraryPanel() = default;

bool TemplateLibraryPanel::event(QEvent* event) {
    // Coming back to the window, perhaps from a terminal that imported styles.
    if (event->type() == QEvent::WindowActivate) library_.reload();
    return QWidget::event(event);
}

void TemplateLibraryPanel::follow() {
    const auto& items = library_.items();
    // Cards are kept by id (and occurrence, for ids stored twice), so that one that stays
    // keeps its focus and its picture.
    std::map<QString, LibraryCard*> old;
    for (QAbstractButton* card : cards_)
        old.emplace(card->objectName(), asCard(card));
    std::map<std::string, int> seen;
    std::vector<QAbstractButton*> next;
    for (const UserTemplate& record : items) {
        const int n = seen[record.id()]++;
        const QString slot = "tmpl:" + qs(record.id()) + (n ? QStringLiteral("#%1").arg(n) : "");
        LibraryCard* card;
        if (const auto it = old.find(slot); it != old.end()) {
            card = it->second;
            old.erase(it);
        } else {
            card = new LibraryCard(thumbnails_, this);
            card->setObjectName(slot);
            connect(card, &QAbstractButton::clicked, this, [this, card] { apply(card->record()); });
            connect(card->deleteButton(), &QAbstractButton::clicked, this,
                    [this, card] { removeTemplate(card->record().id()); });
        }
        card->setRecord(slot, record);
        next.push_back(card);
    }
    // A card may be gone while its own delete button is still being clicked.
    for (auto& [slot, card] : old) {
        card->hide();
        card->deleteLater();
    }
    for (QAbstractButton* card : cards_)
        list_->removeWidget(card);
    cards_ = std::move(next);
    QWidget* previous = nullptr;
    for (QAbstractButton* card : cards_) {
        list_->addWidget(card);
        card->show();
        // Tab goes through the cards in their order, each followed by its delete button.
        if (previous) QWidget::setTabOrder(previous, card);
        QWidget::setTabOrder(card, asCard(card)->deleteButton());
        previous = asCard(card)->deleteButton();
    }
    // The last card keeps its 6 px below it too.
    list_->setContentsMargins(0, 0, 0, cards_.empty() ? 0 : 6);
    empty_->setVisible(cards_.empty());
    followSelection();
}

void TemplateLibraryPanel::followSelection() {
    const QString sub = store_.selected() ? QString("Apply to page") : kDash;
    for (QAbstractButton* card : cards_)
        asCard(card)->setSub(sub);
}

void TemplateLibraryPanel::apply(const UserTemplate& record) {
    document_.applyStyle(record);
}

void TemplateLibraryPanel::removeTemplate(const std::string& id) {
    document_.deleteStyle(id);
}

}  // namespace velmo::ui
