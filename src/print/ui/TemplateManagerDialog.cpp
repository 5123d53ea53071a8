/*
 * Sends print data to the printer, to a preview window or to the modal manager of a group's
 * templates. The free functions pack their tables into one PrintSources with sourcesOf; printing
 * then goes through run, managing through a TemplateManagerDialog that lives as long as its exec.
 * The dialog keeps rows_ and the table widget row for row in step, and its commands find their
 * template by the rid of the selected row. Commands that change stored templates end in reload,
 * which reads the group again and restores the selection. While a new template is being entered,
 * setEditing shows the second page and locks the list commands.
 */
#include "TemplateManagerDialog.h"

#include "PrintPreview.h"
#include "TemplateDesigner.h"
#include "app/NoticePopup.h"
#include "print/PrintJob.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The job is checked before the mode, so a job that is not ready ends printing and preview alike
// with false. In mode "1" the result is that of PrintReport; a preview gives true once its window
// has closed, whatever exec returned.
bool run(Database &db, const QString &group, PrintSources sources, const QString &mode, QWidget *parent)
{
    PrintJob job = PrepareByTemplate(db, group, std::move(sources));
    if (job.status != PrintJob::Status::Ready) {
        if (job.status == PrintJob::Status::Faulty)
            QMessageBox::warning(parent, QStringLiteral("提示信息"), job.message());
        else
            ShowNotice(job.message(), NoticeInfo);
        return false;
    }
    if (mode == u"1")
        return PrintReport(*job.report, ShowPrintDialogAlways(), parent);
    // The report moves out of the job into shared ownership, so job.report must not be used after
    // this line.
    PrintPreview preview(std::shared_ptr<const PreparedReport>(std::move(job.report)), parent);
    preview.exec();
    return true;
}

// The company part is left alone here; the dialog's constructor fills it when it has no fields.
// second is nullopt for the callers with one list.
PrintSources sourcesOf(const PrintTable &main, const PrintTable &params, const std::optional<PrintTable> &second)
{
    PrintSources s;
    s.main = main;
    s.params = params;
    // Set on the copy, so the caller's table keeps its own flag.
    s.params.single = true;
    s.second = second;
    return s;
}

} // namespace

bool PrintByTemplate(Database &db, const QString &group, const PrintTable &main, const QString &mode,
                     const PrintTable &params, QWidget *parent)
{
    return run(db, group, sourcesOf(main, params, std::nullopt), mode, parent);
}

bool PrintByTemplate(Database &db, const QString &group, const PrintTable &main, const PrintTable &second,
                     const QString &mode, const PrintTable &params, QWidget *parent)
{
    return run(db, group, sourcesOf(main, params, second), mode, parent);
}

// params comes before main here, while PrintByTemplate takes main first. The tables share one
// type, so a swapped call would still compile.
void ManageTemplates(Database &db, const QString &group, const QString &newName, const PrintTable &params,
                     const PrintTable &main, QWidget *parent)
{
    TemplateManagerDialog frm(db, group, newName, sourcesOf(main, params, std::nullopt), parent);
    frm.exec();
}

void ManageTemplates(Database &db, const QString &group, const QString &newName, const PrintTable &params,
                     const PrintTable &main, const PrintTable &second, QWidget *parent)
{
    TemplateManagerDialog frm(db, group, newName, sourcesOf(main, params, second), parent);
    frm.exec();
}

// The result of PrintByTemplate is dropped here; a caller that has to know whether something was
// printed must call that function itself.
void PrintInMode(Database &db, const QString &group, const QString &newName, const QString &mode,
                 const PrintTable &main, const PrintTable &params, QWidget *parent)
{
    if (mode == u"3")
        ManageTemplates(db, group, newName, params, main, parent);
    else
        PrintByTemplate(db, group, main, mode, params, parent);
}

void PrintInMode(Database &db, const QString &group, const QString &newName, const QString &mode,
                 const PrintTable &main, const PrintTable &second, const PrintTable &params, QWidget *parent)
{
    if (mode == u"3")
        ManageTemplates(db, group, newName, params, main, second, parent);
    else
        PrintByTemplate(db, group, main, second, mode, params, parent);
}

// Builds both pages, the command column and the context menu, then fills the list. db is kept as a
// reference and must outlive the dialog.
TemplateManagerDialog::TemplateManagerDialog(Database &db, const QString &group, const QString &newName, PrintSources sources, QWidget *parent)
    : QDialog(parent), db_(db), group_(group), newName_(newName), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("TemplateManagerDialog"));
    setWindowTitle(QStringLiteral("自定义打印模板"));
    resize(560, 400);
    // Read once and then used for previews and designs alike; a caller that has already filled the
    // company record keeps its own.
    if (sources_.company.fields.isEmpty())
        sources_.company = CompanyRecord(db_);

    auto *header = new QLabel(QStringLiteral("通用打印模板设置"), this);
    header->setStyleSheet(QStringLiteral("font-size:14pt; font-weight:bold; padding:6px"));

    // The list page.
    lstTemplates = new QTableWidget(0, 2, this);
    lstTemplates->setHorizontalHeaderLabels({QStringLiteral("打印模板名称"), QStringLiteral("默认")});
    lstTemplates->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lstTemplates->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lstTemplates->verticalHeader()->hide();
    lstTemplates->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstTemplates->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without this a double-click could open a cell editor, where it is meant to open the
    // designer.
    lstTemplates->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTemplates->setContextMenuPolicy(Qt::CustomContextMenu);
    // The slot takes no row: the mouse press has already selected the row under the cursor, and
    // BtnDesignClick works on the selection.
    connect(lstTemplates, &QTableWidget::cellDoubleClicked, this, &TemplateManagerDialog::BtnDesignClick);
    auto *btnPreview = new QPushButton(QStringLiteral("打印预览"), this);
    auto *btnDesign = new QPushButton(QStringLiteral("设计模板"), this);
    connect(btnPreview, &QPushButton::clicked, this, &TemplateManagerDialog::BtnPreviewClick);
    connect(btnDesign, &QPushButton::clicked, this, &TemplateManagerDialog::BtnDesignClick);
    auto *listPage = new QWidget(this);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(lstTemplates, 1);
    auto *under = new QHBoxLayout;
    under->addStretch();
    under->addWidget(btnPreview);
    under->addWidget(btnDesign);
    listLayout->addLayout(under);

    // The input page of "新建模板".
    auto *inputPage = new QWidget(this);
    auto *grid = new QGridLayout(inputPage);
    edtName = new QLineEdit(inputPage);
    edtName->setMaxLength(100);
    edtNote = new QLineEdit(inputPage);
    edtNote->setMaxLength(1000);
    grid->addWidget(new QLabel(QStringLiteral("报表模板名称："), inputPage), 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("报表模板说明："), inputPage), 1, 0);
    grid->addWidget(edtNote, 1, 1);
    auto *btnSave = new QPushButton(QStringLiteral("保存模板"), inputPage);
    auto *btnCancel = new QPushButton(QStringLiteral("取消新增"), inputPage);
    connect(btnSave, &QPushButton::clicked, this, &TemplateManagerDialog::BtnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TemplateManagerDialog::BtnCancelClick);
    auto *inputButtons = new QHBoxLayout;
    inputButtons->addStretch();
    inputButtons->addWidget(btnSave);
    inputButtons->addWidget(btnCancel);
    grid->addLayout(inputButtons, 2, 1);
    grid->setRowStretch(3, 1);

    pages_ = new QStackedWidget(this);
    // The order counts: setEditing shows index 0 for the list and index 1 for the input.
    pages_->addWidget(listPage);
    pages_->addWidget(inputPage);

    auto *right = new QVBoxLayout;
    // Export and import take a file argument, so their member pointers do not fit this table's
    // type. They stand here as nullptr to keep their place in the column and are connected below
    // through lambdas, which let the default argument apply.
    const std::pair<const char *, void (TemplateManagerDialog::*)()> commands[] = {
        {"新建模板", &TemplateManagerDialog::BtnNewClick},
        {"删除模板", &TemplateManagerDialog::BtnDeleteClick},
        {"导出模板", nullptr},
        {"导入模板", nullptr},
        {"设为默认", &TemplateManagerDialog::BtnDefaultClick},
    };
    for (const auto &[caption, slot] : commands) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        right->addWidget(b);
        listButtons_ << b;
    }
    // Indexes 2 and 3 follow the order of commands: 0 new, 1 delete, 2 export, 3 import, 4
    // default. An entry put in before them shifts the numbers and would connect the wrong buttons.
    connect(listButtons_[2], &QPushButton::clicked, this, [this] { BtnExportClick(); });
    connect(listButtons_[3], &QPushButton::clicked, this, [this] { BtnImportClick(); });
    // These two, and the close button further down, join the list so that setEditing disables them
    // as well. The save and cancel buttons of the input page stay out, or the operator could not
    // leave that page through them.
    listButtons_ << btnPreview << btnDesign;
    right->addStretch();
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(btnClose);
    listButtons_ << btnClose;

    popup_ = new QMenu(this);
    popup_->addAction(QStringLiteral("新增模板"), this, &TemplateManagerDialog::BtnNewClick);
    popup_->addAction(QStringLiteral("删除模板"), this, &TemplateManagerDialog::BtnDeleteClick);
    popup_->addAction(QStringLiteral("设置为默认"), this, &TemplateManagerDialog::BtnDefaultClick);
    popup_->addSeparator();
    popup_->addAction(QStringLiteral("导入模板"), this, [this] { BtnImportClick(); });
    popup_->addAction(QStringLiteral("导出模板"), this, [this] { BtnExportClick(); });
    // A scroll area reports this position relative to its viewport. Mapping it from the table
    // itself would put the menu too high by the height of the header.
    connect(lstTemplates, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popup_->popup(lstTemplates->viewport()->mapToGlobal(pos)); });

    auto *body = new QHBoxLayout;
    body->addWidget(pages_, 1);
    body->addLayout(right);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    // Needs the table built above. Nothing is selected yet, so the first row gets the selection.
    reload();
}

// Selects selectRid if it is given, otherwise the template selected before. If that rid is no
// longer in the group, as after a deletion, row 0 is selected; an empty group selects nothing.
void TemplateManagerDialog::reload(const QString &selectRid)
{
    // Must come before rows_ is replaced: currentRid looks the rid up by row number, and the new
    // list may hold another template at that number.
    const QString keep = selectRid.isEmpty() ? currentRid() : selectRid;
    rows_ = TemplateStore::Read(db_, group_);
    lstTemplates->setRowCount(rows_.size());
    int select = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i) {
        const TemplateRow &r = rows_[i];
        auto *name = new QTableWidgetItem(r.reportName);
        name->setToolTip(r.note);
        auto *mark = new QTableWidgetItem(r.isDefaultRow() ? QStringLiteral("√") : QString());
        mark->setTextAlignment(Qt::AlignCenter);
        if (r.isSystem()) {
            name->setForeground(Qt::blue);
            mark->setForeground(Qt::blue);
        }
        // The table takes ownership of the items and deletes those they replace.
        lstTemplates->setItem(i, 0, name);
        lstTemplates->setItem(i, 1, mark);
        if (r.rid == keep)
            select = i;
    }
    if (select >= 0)
        lstTemplates->selectRow(select);
}

// Empty when no row is current, which the table reports as -1, or when the row lies beyond rows_.
QString TemplateManagerDialog::currentRid() const
{
    const int row = lstTemplates->currentRow();
    return row >= 0 && row < rows_.size() ? rows_[row].rid : QString();
}

// Reads the template again by its rid instead of handing out the entry of rows_, so the commands
// work on what is stored now. Callers must expect nullopt, with no selection or when ReadOne finds
// nothing.
std::optional<TemplateRow> TemplateManagerDialog::currentRow() const
{
    const QString rid = currentRid();
    return rid.isEmpty() ? std::nullopt : TemplateStore::ReadOne(db_, rid);
}

// Page and commands switch together, so that no template is deleted or designed behind a
// half-entered new one. The menu repeats some of the buttons' commands and has to be locked
// separately.
void TemplateManagerDialog::setEditing(bool editing)
{
    pages_->setCurrentIndex(editing ? 1 : 0);
    for (QPushButton *b : listButtons_)
        b->setEnabled(!editing);
    popup_->setEnabled(!editing);
}

// Nothing is stored before BtnSaveClick. The proposed name is selected, so typing replaces it.
void TemplateManagerDialog::BtnNewClick()
{
    edtName->setText(newName_);
    edtNote->clear();
    setEditing(true);
    edtName->setFocus();
    edtName->selectAll();
}

// A name of blanks counts as empty and leaves the input page open. Otherwise the list page comes
// back with the new template selected through the rid from Add.
void TemplateManagerDialog::BtnSaveClick()
{
    if (edtName->text().trimmed().isEmpty()) {
        ShowNotice(QStringLiteral("请输入报表模板名称！"), NoticeInfo);
        edtName->setFocus();
        return;
    }
    const QString rid = TemplateStore::Add(db_, group_, edtName->text(), edtNote->text(), QByteArray());
    setEditing(false);
    reload(rid);
}

void TemplateManagerDialog::BtnCancelClick()
{
    setEditing(false);
}

// The system check comes before the question, so the operator is not asked to confirm something
// that is then refused.
void TemplateManagerDialog::BtnDeleteClick()
{
    const auto row = currentRow();
    if (!row)
        return;
    if (row->isSystem()) {
        QMessageBox::information(this, QStringLiteral("提示信息"), QStringLiteral("系统默认模板不允许删除！"));
        return;
    }
    if (QMessageBox::question(this, QStringLiteral("提示信息"), QStringLiteral("您真的要删除当前打印模板？"))
        != QMessageBox::Yes)
        return;
    TemplateStore::Delete(db_, row->rid);
    reload();
}

void TemplateManagerDialog::BtnDefaultClick()
{
    const QString rid = currentRid();
    if (rid.isEmpty())
        return;
    TemplateStore::SetDefault(db_, rid, group_);
    reload(rid);
}

// Exports the content as stored now, since currentRow reads it again. Cancelling the file dialog
// ends the command without a message.
void TemplateManagerDialog::BtnExportClick(const QString &file)
{
    const auto row = currentRow();
    if (!row)
        return;
    QString path = file;
    if (path.isEmpty()) {
        QFileDialog dialog(this, QStringLiteral("导出打印模板文件"), QString(), TemplateStore::kFileFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added when the operator types a name without an extension.
        dialog.setDefaultSuffix(QStringLiteral("rmf"));
        dialog.selectFile(row->reportName + QStringLiteral(".rmf"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        path = dialog.selectedFiles().first();
    }
    QString error;
    if (!TemplateStore::Export(row->content, path, &error))
        QMessageBox::critical(this, QStringLiteral("提示信息"), error);
    else
        ShowNotice(QStringLiteral("打印模板已导出到“%1”。").arg(path), NoticeInfo);
}

void TemplateManagerDialog::BtnImportClick(const QString &file)
{
    QString path = file;
    if (path.isEmpty()) {
        path = QFileDialog::getOpenFileName(this, QStringLiteral("导入打印模板文件"), QCoreApplication::applicationDirPath(),
                                            QStringLiteral("模板文件(*.rmf)"));
        if (path.isEmpty())
            return;
    }
    QString error;
    // newName_ wins over the file's name. Without it only the last extension is cut off: "a.b.rmf"
    // becomes "a.b".
    const auto rid = TemplateStore::Import(db_, group_, newName_.isEmpty() ? QFileInfo(path).completeBaseName() : newName_,
                                           path, &error);
    if (!rid) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), error);
        return;
    }
    reload(*rid);
}

// Shows the selected template, while run leaves the choice to PrepareByTemplate; so one can be
// looked at before it is made the default. sources_ stays with the dialog for further previews.
void TemplateManagerDialog::BtnPreviewClick()
{
    const auto row = currentRow();
    if (!row)
        return;
    PrintJob job = PrepareTemplate(db_, *row, sources_);
    if (job.status != PrintJob::Status::Ready) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), job.message());
        return;
    }
    PrintPreview preview(std::shared_ptr<const PreparedReport>(std::move(job.report)), this);
    preview.exec();
}

// The content is stored whenever the designer emits saved; the list is read again only after the
// designer has closed.
void TemplateManagerDialog::BtnDesignClick()
{
    const auto row = currentRow();
    if (!row) {
        ShowNotice(QStringLiteral("请选择打印模板后再进行单据模板设计！"), NoticeInfo);
        return;
    }
    TemplateDesigner designer(*row, sources_, this);
    // A system template stays as delivered: its first save becomes a user
    // copy, and later saves go to that copy. The copy prints in its place
    // when the system template was the one printing, or the design would
    // seem lost.
    QString target = row->isSystem() ? QString() : row->rid;
    // Settled before the designer opens, because the copy added by a save could change what Choose
    // returns.
    const std::optional<TemplateRow> printing = TemplateStore::Choose(TemplateStore::Read(db_, group_));
    const bool takeOver = printing && printing->rid == row->rid;
    // The lambda refers to locals of this method, which holds because exec does not return before
    // the designer is closed. For a system template the first save finds target empty and gets,
    // say, rid "57" from Add; the second goes to SaveContent with "57". A user template starts
    // with its own rid and never reaches Add.
    connect(&designer, &TemplateDesigner::saved, this, [&](const QByteArray &content) {
        if (target.isEmpty()) {
            target = TemplateStore::Add(db_, group_, row->reportName + QStringLiteral("（修改）"), row->note, content);
            if (takeOver)
                TemplateStore::SetDefault(db_, target, group_);
        } else {
            TemplateStore::SaveContent(db_, target, content);
        }
    });
    designer.exec();
    // target is still empty when a system template was opened and nothing was saved; then that
    // template stays selected, otherwise the copy or the edited template.
    reload(target.isEmpty() ? row->rid : target);
}
