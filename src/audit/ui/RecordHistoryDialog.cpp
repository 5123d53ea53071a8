/*
 * Shows the history of one record as a grid with a column per version and a row per field, oldest
 * version on the left. ShowRecordHistory is the way in: it reads the history for the session's
 * operator, reports a refusal, a database error or an empty history by message box, and opens the
 * modal dialog only when there are versions. The constructor builds the widgets and then fill()
 * puts in the texts, colours and tooltips and sizes the window to them.
 */
#include "RecordHistoryDialog.h"

#include "audit/ChangeFields.h"
#include "audit/ChangeLogAccess.h"
#include "data/Session.h"
#include "framework/BusyCursor.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("提示信息");
const QColor kChangedBack(255, 236, 153);
const QColor kDeletedBack(248, 222, 222);
const QColor kDeletedText(150, 40, 40);
constexpr int kWidestColumn = 220;

QString headerText(int number, const ChangeEntry &e)
{
    // The operator line falls back from name to number to the system caption, so it is never
    // dropped; the workstation line is left out when empty.
    QStringList lines{QStringLiteral("第%1版").arg(number), ChangeKindCaption(e.kind),
                      !e.operatorName.isEmpty() ? e.operatorName
                      : !e.operatorNo.isEmpty() ? e.operatorNo
                                                 : kSystemOperator,
                      e.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))};
    if (!e.workstation.isEmpty())
        lines << e.workstation;
    return lines.join(u'\n');
}
} // namespace

RecordHistoryDialog::RecordHistoryDialog(const RecordHistoryView &history, QWidget *parent) : DialogBase(parent)
{
    setWindowTitle(QStringLiteral("修改记录"));
    setSizeGripEnabled(true);
    lblRecord = new QLabel(this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblRecord->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont strong = lblRecord->font();
    strong.setBold(true);
    lblRecord->setFont(strong);

    grid = new QTableWidget(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->setTextElideMode(Qt::ElideRight);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid->horizontalHeader()->setStretchLastSection(true); // the newest takes the room left
    grid->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);

    lblLegend = new QLabel(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblLegend, 1);
    bottom->addWidget(buttons);

    auto *v = new QVBoxLayout(this);
    v->addWidget(lblRecord);
    v->addWidget(grid, 1);
    v->addLayout(bottom);

    // Comes last because fill() writes to the label, the legend and the grid, and measures the
    // grid for the window size.
    fill(history);
}

void RecordHistoryDialog::fill(const RecordHistoryView &history)
{
    lblRecord->setText(history.deleted() ? history.title + QStringLiteral("    （已删除）") : history.title);
    // The legend takes its colours from the constants the cells use, so a changed constant shows
    // in both.
    QString legend = QStringLiteral("<span style='background-color:%1'>&nbsp;粗体黄底&nbsp;</span> 该版本修改的内容")
                         .arg(kChangedBack.name());
    if (history.deleted())
        legend += QStringLiteral("　<span style='background-color:%1; color:%2'>&nbsp;红字&nbsp;</span> 删除时的内容")
                      .arg(kDeletedBack.name(), kDeletedText.name());
    lblLegend->setText(legend);
    const int versions = int(history.versions.size());
    grid->setColumnCount(versions);
    grid->setRowCount(int(history.fields.size()));
    QStringList captions;
    for (const HistoryField &f : history.fields)
        captions << f.caption;
    grid->setVerticalHeaderLabels(captions);
    for (int c = 0; c < versions; ++c) {
        const ChangeEntry &e = history.versions[size_t(c)];
        // Columns count from 0 but versions from 1: column 0 is headed 第1版.
        auto *head = new QTableWidgetItem(headerText(c + 1, e));
        if (e.kind == ChangeKind::Delete)
            head->setForeground(kDeletedText);
        grid->setHorizontalHeaderItem(c, head);
    }
    QFont bold = grid->font();
    bold.setBold(true);
    for (int r = 0; r < grid->rowCount(); ++r) {
        const HistoryField &f = history.fields[size_t(r)];
        for (int c = 0; c < versions; ++c) {
            auto *item = new QTableWidgetItem(f.texts.value(c));
            item->setToolTip(f.texts.value(c));
            // texts.value(c) gives an empty string when out of range, but changed[c] is unchecked:
            // each field must carry one flag per version, as RecordHistory::view builds it. That
            // view flags only updates, so a cell of a deletion takes the other branch.
            if (f.changed[size_t(c)]) {
                item->setBackground(kChangedBack);
                item->setFont(bold);
                // The old value is the text one column to the left: with texts "100" and "120",
                // the second cell says 原为：100, 改为：120. An update can also be the first version
                // held, and its old value is then left empty.
                item->setToolTip(QStringLiteral("原为：%1\n改为：%2").arg(c > 0 ? f.texts.value(c - 1) : QString(), f.texts.value(c)));
            } else if (history.versions[size_t(c)].kind == ChangeKind::Delete) {
                item->setBackground(kDeletedBack);
                item->setForeground(kDeletedText);
            }
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    for (int c = 0; c < versions; ++c)
        grid->setColumnWidth(c, qMin(grid->columnWidth(c) + 12, kWidestColumn));
    // The newest version in view; no cell selected, so no colour but the marks.
    if (versions > 0 && grid->rowCount() > 0)
        grid->scrollToItem(grid->item(0, versions - 1));

    // Big enough for every field and version, within the screen's usual room.
    const int frame = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Uses the column widths set above, so it has to follow them. The bounds then apply: a wanted
    // width of 300 opens at 480, one of 2000 at 1200 with the rest reached by scrolling.
    const int wanted = grid->verticalHeader()->sizeHint().width() + grid->horizontalHeader()->length() + frame + 30;
    const int tall = grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->length() + frame + 100;
    resize(qBound(480, wanted, 1200), qBound(360, tall, 760));
}

void ShowRecordHistory(QWidget *parent, Database &db, const QString &table, const QString &recordId)
{
    RecordHistoryView history;
    try {
        // Lives only inside the try block, so the busy cursor is gone before a message box or the
        // dialog opens.
        BusyCursor busy;
        history = RecordHistory(db, CurrentSession().OperatorId).view(table, recordId);
    } catch (const ChangeLogRefused &e) {
        QMessageBox::warning(parent, kTitle, QString::fromUtf8(e.what()));
        return;
    } catch (const DbError &e) {
        QMessageBox::critical(parent, kTitle, e.message());
        return;
    }
    // Without this check the dialog would open with no columns, as view() returns only the table
    // and record id when nothing was logged.
    if (history.versions.empty()) {
        QMessageBox::information(parent, kTitle, QStringLiteral("该%1没有修改记录。").arg(ChangeFields::TableCaption(table)));
        return;
    }
    RecordHistoryDialog dialog(history, parent);
    dialog.exec();
}
