#include "ListGrid.h"

#include "print/ui/PrintPreview.h"

#include "GridColumnDialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// The footer row under the grid, its cells lined up with the columns.
class ListFooter : public QWidget {
public:
    ListFooter(ListGrid *grid, QTableView *view) : QWidget(grid), grid_(grid), view_(view)
    {
        setFixedHeight(view->verticalHeader()->defaultSectionSize() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        const QHeaderView *h = view_->horizontalHeader();
        const int x0 = view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
        p.setClipRect(x0, 0, width() - x0, height());
        p.setPen(palette().color(QPalette::Mid));
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logical = h->logicalIndex(visual);
            if (h->isSectionHidden(logical))
                continue;
            const QRect cell(x0 + h->sectionViewportPosition(logical), 0, h->sectionSize(logical), height());
            p.setPen(palette().color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            const QString text = grid_->footerText(logical);
            if (text.isEmpty() || !grid_->model())
                continue;
            const ListColumn &c = grid_->model()->column(logical);
            Qt::Alignment align = Qt::AlignVCenter;
            if (c.isMoney())
                align |= Qt::AlignRight;
            else if (c.align & Qt::AlignHCenter)
                align |= Qt::AlignHCenter;
            else
                align |= Qt::AlignLeft;
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(cell.adjusted(ListCellDelegate::kIndent, 0, -ListCellDelegate::kIndent, 0), int(align), text);
        }
    }

private:
    ListGrid *grid_;
    QTableView *view_;
};

QStringList ListCellDelegate::ledgerPlaces(Money amount, int places)
{
    QStringList out;
    for (int i = 0; i < places; ++i)
        out << QString();
    const int64_t cents = amount.abs().roundedCents();
    if (cents == 0)
        return out;
    const QString digits = QString::number(cents).rightJustified(3, u'0'); // at least 0.0x
    int place = places - 1;
    for (int i = int(digits.size()) - 1; i >= 0 && place >= 0; --i, --place)
        out[place] = digits[i];
    if (place >= 0)
        out[place] = QStringLiteral("￥");
    return out;
}

void ListCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto *model = qobject_cast<const ListModel *>(index.model());
    const ListColumn *col = model ? &model->column(index.column()) : nullptr;

    // Background (selection or the row's colour) by the style, text by us.
    const QString text = opt.text;
    opt.text.clear();
    const QIcon icon = opt.icon;
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

    painter->save();
    const bool selected = opt.state & QStyle::State_Selected;
    QColor fg = selected ? opt.palette.color(QPalette::HighlightedText) : opt.palette.color(QPalette::Text);
    const QVariant fgRole = index.data(Qt::ForegroundRole);
    if (!selected && fgRole.canConvert<QColor>() && fgRole.value<QColor>().isValid())
        fg = fgRole.value<QColor>();
    painter->setPen(fg);
    const QRect r = opt.rect;

    if (col && col->kind == ColumnKind::Icon) {
        if (!icon.isNull()) {
            const int s = qMin(r.height() - 2, 16);
            icon.paint(painter, QRect(r.center().x() - s / 2, r.center().y() - s / 2, s, s));
        }
    } else if (col && col->kind == ColumnKind::LedgerMoney) {
        const Money m = index.data(ListModel::MoneyRole).value<Money>();
        const QStringList cells = ledgerPlaces(m);
        const double step = double(r.width()) / kLedgerPlaces;
        if (m.isNegative() && !selected)
            painter->setPen(Qt::red);
        const QPen textPen = painter->pen();
        for (int i = 0; i < kLedgerPlaces; ++i) {
            const QRectF place(r.left() + i * step, r.top(), step, r.height());
            if (i > 0) {
                // the yuan|jiao line stands out, thousands lines a little
                const int fromRight = kLedgerPlaces - i;
                painter->setPen(fromRight == 2 ? QColor(200, 0, 0) : (fromRight - 2) % 3 == 0 ? QColor(120, 120, 200) : QColor(210, 210, 210));
                painter->drawLine(place.topLeft(), place.bottomLeft());
                painter->setPen(textPen);
            }
            QString t = cells[i];
            if (m.isNegative() && t == QStringLiteral("￥"))
                t = QStringLiteral("-￥");
            if (!t.isEmpty())
                painter->drawText(place, Qt::AlignCenter, t);
        }
    } else {
        Qt::Alignment align = Qt::AlignVCenter;
        QRect tr = r.adjusted(kIndent, 0, -kIndent, 0);
        const Qt::Alignment colAlign = col ? col->align : Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        if (colAlign & Qt::AlignHCenter)
            align |= Qt::AlignHCenter;
        else if (colAlign & Qt::AlignRight)
            align |= Qt::AlignRight;
        else
            align |= Qt::AlignLeft;
        if (col && col->isMoney() && !selected && index.data(ListModel::MoneyRole).value<Money>().isNegative())
            painter->setPen(Qt::red);
        painter->drawText(tr, int(align), opt.fontMetrics.elidedText(text, Qt::ElideRight, tr.width()));
    }
    painter->restore();
}

QSize ListCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setWidth(s.width() + 2 * kIndent);
    return s;
}

ListGrid::ListGrid(QWidget *parent) : QWidget(parent), view_(new QTableView(this))
{
    view_->setObjectName(QStringLiteral("QryData"));
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setShowGrid(true);
    view_->setWordWrap(false);
    view_->setItemDelegate(new ListCellDelegate(view_));
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 8);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setSectionsMovable(true);
    view_->horizontalHeader()->setSectionsClickable(true);
    view_->horizontalHeader()->setSortIndicatorShown(false);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);

    footer_ = new ListFooter(this, view_);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(view_);
    box->addWidget(footer_);

    titleMenu_ = new QMenu(this);
    titleMenu_->addAction(QStringLiteral("打印表格"), this, &ListGrid::printTableRequested);
    // The grid prints itself through the one print path: the visible columns
    // under the caption of the window it is in. A child window inside the
    // main window is not a window of its own, so the caption is the nearest
    // one above the grid, not the main window's.
    connect(this, &ListGrid::printTableRequested, this, [this] {
        QString title;
        for (const QWidget *w = parentWidget(); w && title.isEmpty(); w = w->parentWidget())
            title = w->windowTitle();
        if (model_)
            PrintListGrid(*model_, visibleColumns(), title, this);
    });
    titleMenu_->addSeparator();
    titleMenu_->addAction(QStringLiteral("恢复表格格式"), this, [this] {
        if (!restoreLayout())
            resetLayout();
    });
    titleMenu_->addAction(QStringLiteral("保存表格格式"), this, &ListGrid::saveLayout);
    titleMenu_->addSeparator();
    titleMenu_->addAction(QStringLiteral("显示/隐藏列"), this, &ListGrid::showColumnDialog);

    QHeaderView *h = view_->horizontalHeader();
    connect(h, &QHeaderView::customContextMenuRequested, this,
            [this, h](const QPoint &pos) { titleMenu_->popup(h->mapToGlobal(pos)); });
    connect(h, &QHeaderView::sectionClicked, this, &ListGrid::titleClicked);
    auto repaintFooter = [this] { footer_->update(); };
    connect(h, &QHeaderView::sectionResized, footer_, repaintFooter);
    connect(h, &QHeaderView::sectionMoved, footer_, repaintFooter);
    layoutSave_ = new QTimer(this);
    layoutSave_->setSingleShot(true);
    layoutSave_->setInterval(400); // a drag resizes many times; one write
    connect(layoutSave_, &QTimer::timeout, this, &ListGrid::flushLayout);
    connect(h, &QHeaderView::sectionResized, this, &ListGrid::layoutChanged);
    connect(h, &QHeaderView::sectionMoved, this, &ListGrid::layoutChanged);
    connect(h, &QHeaderView::geometriesChanged, footer_, repaintFooter);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, repaintFooter);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && model_)
            emit rowActivated(index.row(), model_->keyAt(index.row()));
    });
    view_->installEventFilter(this); // Enter opens the current row
}

ListGrid::~ListGrid()
{
    flushLayout();
}

void ListGrid::hideEvent(QHideEvent *event)
{
    flushLayout(); // a closing window keeps what was changed a moment ago
    QWidget::hideEvent(event);
}

void ListGrid::flushLayout()
{
    if (!layoutPending_)
        return;
    layoutSave_->stop();
    layoutPending_ = false;
    saveLayout();
}

void ListGrid::layoutChanged()
{
    if (settingUp_ || !model_ || layoutKey_.isEmpty())
        return;
    layoutPending_ = true;
    layoutSave_->start();
}

void ListGrid::setModel(ListModel *model, const QString &layoutKey)
{
    ++settingUp_;
    model_ = model;
    layoutKey_ = layoutKey;
    view_->setModel(model);
    connect(model, &ListModel::reloaded, footer_, [this] { footer_->update(); });
    connect(model, &QAbstractItemModel::modelReset, footer_, [this] { footer_->update(); });
    applyDefaults();
    defaultState_ = view_->horizontalHeader()->saveState();
    defaultTitles_.clear();
    for (const ListColumn &c : model->columns())
        defaultTitles_ << c.title;
    if (!layoutKey_.isEmpty())
        restoreLayout();
    --settingUp_;
}

void ListGrid::setContextMenu(const QList<GridMenuItem> &items)
{
    if (!rowMenu_) {
        rowMenu_ = new QMenu(this);
        view_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &at) { rowMenu_->popup(view_->viewport()->mapToGlobal(at)); });
    }
    rowMenu_->clear();
    for (const GridMenuItem &item : items) {
        if (item.caption.isEmpty() && item.action)
            rowMenu_->addAction(item.action);
        else if (item.caption.isEmpty())
            rowMenu_->addSeparator();
        else if (item.action)
            rowMenu_->addAction(item.caption, item.action, &QAction::trigger);
        else if (item.run)
            rowMenu_->addAction(item.caption, this, item.run);
        else
            rowMenu_->addAction(item.caption)->setEnabled(false);
    }
}

void ListGrid::applyDefaults()
{
    if (!model_)
        return;
    for (int i = 0; i < model_->columnCount(); ++i) {
        const ListColumn &c = model_->column(i);
        view_->setColumnWidth(i, c.width);
        view_->setColumnHidden(i, !c.visible);
    }
}

int ListGrid::currentRow() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QString ListGrid::currentKey() const
{
    const int r = currentRow();
    return r >= 0 && model_ ? model_->keyAt(r) : QString();
}

static void makeCurrent(QTableView *view, const QModelIndex &index)
{
    view->setCurrentIndex(index);
    view->selectRow(index.row());
    view->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

bool ListGrid::selectKey(const QString &key)
{
    if (!model_)
        return false;
    const int row = model_->rowOfKey(key);
    if (row < 0)
        return false;
    makeCurrent(view_, model_->index(row, visibleColumns().value(0, 0)));
    return true;
}

QString ListGrid::moveCurrentRow(int step)
{
    if (!model_ || model_->rowCount() == 0)
        return QString();
    // By position: a row without a key (an opening balance) is a row too.
    const int row = qBound(0, currentRow() + step, model_->rowCount() - 1);
    makeCurrent(view_, model_->index(row, visibleColumns().value(0, 0)));
    return model_->keyAt(row);
}

void ListGrid::requery(const QString &returnToKey)
{
    if (!model_)
        return;
    const QString key = returnToKey.isEmpty() ? currentKey() : returnToKey;
    model_->requery();
    if (!selectKey(key) && model_->rowCount() > 0)
        view_->setCurrentIndex(model_->index(0, visibleColumns().value(0, 0)));
}

QList<int> ListGrid::visibleColumns() const
{
    QList<int> out;
    const QHeaderView *h = view_->horizontalHeader();
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (!h->isSectionHidden(logical))
            out << logical;
    }
    return out;
}

QString ListGrid::footerText(int column) const
{
    return model_ ? model_->footerText(column) : QString();
}

void ListGrid::titleClicked(int column)
{
    if (!model_ || column < 0 || column >= model_->columnCount() || !model_->column(column).sortable())
        return;
    const Qt::SortOrder order = model_->sortColumn() == column && model_->sortOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    const QString key = currentKey();
    model_->sort(column, order);
    QHeaderView *h = view_->horizontalHeader();
    h->setSortIndicatorShown(true);
    h->setSortIndicator(column, order);
    if (!selectKey(key) && model_->rowCount() > 0)
        view_->setCurrentIndex(model_->index(0, visibleColumns().value(0, 0)));
    layoutChanged();
}

QString ListGrid::settingsGroup() const
{
    return QStringLiteral("GridLayout/") + layoutKey_;
}

void ListGrid::saveLayout()
{
    if (!model_ || layoutKey_.isEmpty())
        return;
    QSettings s;
    s.beginGroup(settingsGroup());
    QStringList fields, titles;
    for (const ListColumn &c : model_->columns()) {
        fields << c.field;
        titles << c.title;
    }
    s.setValue(QStringLiteral("fields"), fields);
    s.setValue(QStringLiteral("titles"), titles);
    s.setValue(QStringLiteral("header"), view_->horizontalHeader()->saveState());
    s.endGroup();
}

bool ListGrid::restoreLayout()
{
    if (!model_ || layoutKey_.isEmpty())
        return false;
    QSettings s;
    s.beginGroup(settingsGroup());
    const QStringList fields = s.value(QStringLiteral("fields")).toStringList();
    const QStringList titles = s.value(QStringLiteral("titles")).toStringList();
    const QByteArray header = s.value(QStringLiteral("header")).toByteArray();
    s.endGroup();
    if (header.isEmpty() || fields.size() != titles.size())
        return false;
    // Columns added with "显示全部字段" come back first, so the counts agree.
    QList<ListColumn> cols = model_->columns();
    for (const QString &f : fields) {
        if (!f.isEmpty() && model_->columnOfField(f) < 0 && model_->fieldNames().contains(f, Qt::CaseInsensitive))
            cols << ListColumn::text(f, f);
    }
    if (cols.size() != model_->columns().size()) {
        model_->setColumns(cols);
        applyDefaults();
    }
    if (fields.size() != model_->columnCount())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(model_->column(i).field, Qt::CaseInsensitive) != 0)
            return false; // the window's columns changed since: keep its own
    }
    for (int i = 0; i < titles.size(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, titles[i]);
    ++settingUp_;
    QHeaderView *h = view_->horizontalHeader();
    const bool restored = h->restoreState(header);
    // The list comes back in the order it was last sorted by.
    const int sorted = h->sortIndicatorSection();
    if (restored && h->isSortIndicatorShown() && sorted >= 0 && sorted < model_->columnCount()
        && model_->column(sorted).sortable()
        && (model_->sortColumn() != sorted || model_->sortOrder() != h->sortIndicatorOrder()))
        model_->sort(sorted, h->sortIndicatorOrder());
    --settingUp_;
    return restored;
}

void ListGrid::resetLayout()
{
    if (!model_)
        return;
    QList<ListColumn> cols = model_->columns();
    if (cols.size() > defaultTitles_.size()) {
        cols = cols.mid(0, defaultTitles_.size());
        model_->setColumns(cols);
    }
    for (int i = 0; i < defaultTitles_.size() && i < model_->columnCount(); ++i)
        model_->setHeaderData(i, Qt::Horizontal, defaultTitles_[i]);
    view_->horizontalHeader()->restoreState(defaultState_);
    applyDefaults();
}

void ListGrid::showColumnDialog()
{
    if (!model_)
        return;
    GridColumnDialog dlg(this, this);
    dlg.exec();
}

void ListGrid::linkSearchBox(QLineEdit *search)
{
    searchBox_ = search;
    search->installEventFilter(this);
}

bool ListGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto *press = static_cast<QKeyEvent *>(event);
        const bool plain = (press->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)) {
            const int row = currentRow();
            if (model_ && row >= 0 && row < model_->rowCount())
                emit rowActivated(row, model_->keyAt(row));
            return true;
        }
    }
    if (searchBox_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == searchBox_ && key == Qt::Key_Down && model_ && model_->rowCount() > 0) {
            view_->setFocus();
            if (!view_->currentIndex().isValid())
                view_->setCurrentIndex(model_->index(0, 1));
            return true;
        }
        if (watched == view_ && key == Qt::Key_Up && currentRow() <= 0) {
            searchBox_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
