/*
 * Lets the user tick periodic definitions of one kind and generates items from them.
 * PeriodChoiceModel holds the definitions with their ticks, reload fills it from the filters, and
 * chosen reads the ticked ones back. OpenPeriodicBatchAdd drives the whole path: it runs the
 * picker, takes the chosen definitions and hands them to PeriodService.
 */
#include "PeriodicItemPicker.h"

#include "PeriodicItemEditor.h"
#include "data/Lookups.h"
#include "data/Session.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The picker's working list: the definitions with a tick each.
class PeriodChoiceModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    std::vector<PeriodDefinition> rows;
    // Runs parallel to rows: same length, same index. Replace rows through reset only, or data and
    // chosen would read ticks of other rows or past the end.
    std::vector<bool> ticked;

    // Drops all ticks, since they belong to positions in the old list. The new size is taken from
    // rows after the move, when list no longer holds the elements.
    void reset(std::vector<PeriodDefinition> list)
    {
        beginResetModel();
        rows = std::move(list);
        ticked.assign(rows.size(), false);
        endResetModel();
    }
    // Rows out of range are ignored. The whole row is reported as changed, not just the tick cell,
    // because data colours the text of a ticked row in every column.
    void setTicked(int row, bool on)
    {
        if (row < 0 || row >= int(rows.size()))
            return;
        ticked[size_t(row)] = on;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    // The 7 columns must agree with the titles in headerData and the column numbers in data.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 7; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList titles = {QStringLiteral("选择"), QStringLiteral("周期"), QStringLiteral("往来单位名称"),
                                           QStringLiteral("摘要"), QStringLiteral("收付款方式"), QStringLiteral("收付款金额"),
                                           QStringLiteral("收付款日期")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return titles.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.column() == 0)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(rows.size()))
            return {};
        const PeriodDefinition &d = rows[size_t(index.row())];
        const bool on = ticked[size_t(index.row())];
        if (role == Qt::CheckStateRole && index.column() == 0)
            return on ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ForegroundRole && on)
            return QColor(0x00, 0x80, 0x00);
        if (role == Qt::TextAlignmentRole) {
            if (index.column() == 5)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            if (index.column() == 1 || index.column() == 6)
                return int(Qt::AlignCenter);
        }
        // Column 0 has no text and falls to the default case below; its tick was answered above
        // under CheckStateRole.
        if (role != Qt::DisplayRole)
            return {};
        switch (index.column()) {
        case 1: return d.periodType;
        case 2: return d.clientName;
        case 3: return d.summary;
        case 4: return d.payType;
        case 5: return d.inoutMoney.toGroupedString();
        case 6: return PeriodService::DayText(d.inoutDay);
        default: return {};
        }
    }
    // The view calls this when the tick box is clicked. Only the tick can be changed here; any
    // other role or column is refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole || index.column() != 0)
            return false;
        setTicked(index.row(), value.toInt() == Qt::Checked);
        return true;
    }
};

std::function<int(PeriodicItemPicker &)> RunPeriodPicker = [](PeriodicItemPicker &dlg) { return dlg.exec(); };

// Any kind but "2" becomes "1", so the rest of the class deals with two values only. The filter
// signals are connected after the boxes are filled, which would otherwise query the database
// during setup; one reload at the end loads the list.
PeriodicItemPicker::PeriodicItemPicker(Database &db, const QString &kind, QWidget *parent)
    : DialogBase(parent), db_(db), kind_(kind == u"2" ? QStringLiteral("2") : QStringLiteral("1")),
      model_(new PeriodChoiceModel(this))
{
    setWindowTitle(QStringLiteral("选择定期应收应付款"));
    runDialog = [](PeriodicItemEditor &dlg) { return dlg.exec(); };

    cbCycle = new QComboBox(this);
    cbCycle->addItem(QStringLiteral("全部"));
    cbCycle->addItems(PeriodService::Cycles());
    cbSummary = new QComboBox(this);
    cbSummary->setMinimumWidth(140);
    try {
        cbSummary->addItems(FillRefcodeList(db_, QStringLiteral("常用摘要"), true));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    grid = new QTableView(this);
    grid->setModel(model_);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    // Column 6 is left out because the last section stretches over the remaining width.
    for (auto [column, width] : {std::pair{0, 40}, {1, 50}, {2, 170}, {3, 140}, {4, 90}, {5, 100}})
        grid->setColumnWidth(column, width);
    btnAdd = new QPushButton(QStringLiteral("新增定期款"), this);
    btnAdd->setToolTip(kind_ == u"2" ? QStringLiteral("新增定期应付款") : QStringLiteral("新增定期应收款"));
    btnOK = new QPushButton(QStringLiteral("确定选择"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("周期："), this));
    filters->addWidget(cbCycle);
    filters->addSpacing(8);
    filters->addWidget(new QLabel(QStringLiteral("摘要："), this));
    filters->addWidget(cbSummary);
    filters->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnAdd);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(filters);
    box->addWidget(grid, 1);
    box->addLayout(buttons);
    resize(720, 420);

    connect(cbCycle, &QComboBox::currentIndexChanged, this, &PeriodicItemPicker::reload);
    connect(cbSummary, &QComboBox::currentIndexChanged, this, &PeriodicItemPicker::reload);
    connect(btnAdd, &QPushButton::clicked, this, &PeriodicItemPicker::BtnAddClick);
    connect(btnOK, &QPushButton::clicked, this, &PeriodicItemPicker::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click on a row ticks or unticks it, as the tick box does.
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // Column 0 is left to the tick box's own click handling, so that the two don't both toggle
        // the row.
        if (i.column() != 0)
            setChosen(i.row(), !model_->ticked[size_t(i.row())]);
    });
    reload();
}

const std::vector<PeriodDefinition> &PeriodicItemPicker::definitions() const
{
    return model_->rows;
}

// Returns copies, which stay valid after the picker is gone or the list is loaded again.
std::vector<PeriodDefinition> PeriodicItemPicker::chosen() const
{
    std::vector<PeriodDefinition> out;
    for (size_t i = 0; i < model_->rows.size(); ++i)
        if (model_->ticked[i])
            out.push_back(model_->rows[i]);
    return out;
}

void PeriodicItemPicker::setChosen(int row, bool chosen)
{
    model_->setTicked(row, chosen);
}

// Each successful reload starts without ticks, also after a filter change or a new definition. If
// the query throws, reset isn't reached, and the old list keeps its rows and ticks.
void PeriodicItemPicker::reload()
{
    try {
        model_->reset(PeriodService(db_).choices(kind_, cbCycle->currentText(), cbSummary->currentText()));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

void PeriodicItemPicker::BtnAddClick()
{
    PeriodicItemEditor dlg(db_, PeriodicItemEditor::Mode::New, QString(), this);
    dlg.preselectKind(kind_);
    runDialog(dlg);
    // Runs whatever the editor returned, as saving there doesn't close it with an accepted result.
    reload();
}

// The dialog stays open until at least one row is ticked, so accepting it with the button means
// chosen isn't empty.
void PeriodicItemPicker::BtnOKClick()
{
    if (chosen().empty()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"),
                                 QStringLiteral("您没有选择记录，请选择要批量添加的定期应收应付款记录！"));
        return;
    }
    accept();
}

// Any kind but 2 counts as receivables. False covers a cancelled picker, an empty choice, a
// database error and a run that generated nothing, so the caller needs to refresh only on true.
bool OpenPeriodicBatchAdd(QWidget *parent, Database &db, int kind)
{
    const QString k = kind == 2 ? QStringLiteral("2") : QStringLiteral("1");
    PeriodicItemPicker picker(db, k, parent);
    if (RunPeriodPicker(picker) != QDialog::Accepted)
        return false;
    const std::vector<PeriodDefinition> chosen = picker.chosen();
    // BtnOKClick already prevents this, but a replaced RunPeriodPicker may return Accepted without
    // any ticks.
    if (chosen.empty())
        return false;
    try {
        return !PeriodService(db).generate(chosen, k, CurrentSession().OperatorId).isEmpty();
    } catch (const DbError &e) {
        // The message tells the user that no record was added, so generate has to store all items
        // or none; keep that in mind when changing it.
        QMessageBox::critical(parent, QStringLiteral("提示信息"), QStringLiteral("批量新增失败，未增加任何记录！\n%1").arg(e.message()));
        return false;
    }
}
