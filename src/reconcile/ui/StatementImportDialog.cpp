/*
 * Lets the user pick a bank account and a statement file, previews the lines it would import, and
 * imports those not yet held. readFile takes in the file; refresh turns it into file_, and
 * showLines draws file_ and decides whether importing is allowed. Large sheets first show a
 * preview, then a timer runs checkStep until the whole file is read. Changes to account, columns
 * or encoding lead back to refresh, which drops a running check. The loading_ flag mutes the
 * handlers while code fills the controls. BtnImportClick finishes the check, marks duplicates
 * again and then imports.
 */
#include "StatementImportDialog.h"

#include "data/Session.h"
#include "framework/ui/Notice.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QProgressDialog>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("提示信息");
// The table is created without a parent; the layout it is added to gives it one, and with that its
// owner.
QTableView *grid()
{
    auto *g = new QTableView;
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->verticalHeader()->setDefaultSectionSize(22);
    return g;
}

// Rows read per step of the whole file's check: a few dozen milliseconds,
// so the window answers between steps.
constexpr qsizetype kRowsPerStep = 20000;
} // namespace

StatementImportDialog::StatementImportDialog(Database &db, const QString &accountId, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db)
{
    setWindowTitle(QStringLiteral("导入银行对账单"));
    // The timer repeats until stopped. Started with an interval of 0, it fires whenever the event
    // loop has nothing else waiting.
    checkTimer_ = new QTimer(this);
    connect(checkTimer_, &QTimer::timeout, this, &StatementImportDialog::checkStep);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto *root = new QVBoxLayout(this);

    auto *top = new QGridLayout;
    cbAccount = new QComboBox;
    for (const auto &a : service_.bankAccounts())
        cbAccount->addItem(a.name, a.id);
    // An account id that is not in the list gives -1, which becomes 0, so the first account is
    // chosen.
    cbAccount->setCurrentIndex(std::max(0, cbAccount->findData(accountId)));
    edtFile = new QLineEdit;
    edtFile->setReadOnly(true);
    edtFile->setPlaceholderText(QStringLiteral("请选择银行导出的对账单文件（CSV、Excel、CAMT.053 或 OFX）"));
    btnBrowse = new QPushButton(QStringLiteral("选择文件(&F)..."));
    lblFormat = new QLabel(QStringLiteral("—"));
    cbPayType = new QComboBox;
    cbPayType->setEditable(true);
    cbPayType->addItems(service_.payTypes());
    top->addWidget(new QLabel(QStringLiteral("银行账户：")), 0, 0);
    top->addWidget(cbAccount, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("对账单文件：")), 0, 2);
    top->addWidget(edtFile, 0, 3);
    top->addWidget(btnBrowse, 0, 4);
    top->addWidget(new QLabel(QStringLiteral("结算方式：")), 1, 0);
    top->addWidget(cbPayType, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("文件格式：")), 1, 2);
    cbEncoding = new QComboBox;
    cbEncoding->addItem(QStringLiteral("自动识别"), QString());
    // Only the visible text is dressed up; the item's data keeps the plain encoding name, which
    // showEncoding searches for and encodingChosen passes to the reader.
    for (const QString &e : SheetTextEncodings())
        cbEncoding->addItem(e == u"GB18030" ? QStringLiteral("GB18030（GBK）") : e == u"Big5" ? QStringLiteral("Big5（繁体）") : e, e);
    cbEncoding->setEnabled(false);
    cbEncoding->setSizeAdjustPolicy(QComboBox::AdjustToContents); // "自动识别（GB18030）" shown whole
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(lblFormat, 1);
    formatRow->addWidget(new QLabel(QStringLiteral("文件编码(&E)：")));
    formatRow->addWidget(cbEncoding);
    top->addLayout(formatRow, 1, 3, 1, 2);
    top->setColumnStretch(3, 1);
    top->setColumnMinimumWidth(1, 180);
    root->addLayout(top);

    // The column editor of sheets.
    grpColumns = new QGroupBox(QStringLiteral(" 表格列设置（每个银行账户设置一次，导入后自动记住） "));
    auto *cols = new QGridLayout(grpColumns);
    edtHeaderRows = new QSpinBox;
    edtHeaderRows->setRange(0, 50);
    auto box = [] {
        auto *c = new QComboBox;
        c->setMinimumWidth(130);
        return c;
    };
    cbDate = box();
    cbDateFormat = new QComboBox;
    cbDateFormat->setEditable(true);
    // The automatic choice carries an empty format. The box is editable, so formats outside this
    // list can be typed; gatherColumns tells the two cases apart.
    cbDateFormat->addItem(QStringLiteral("自动识别"), QString());
    for (const char *f : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyyMMdd", "yyyy.MM.dd", "dd/MM/yyyy", "MM/dd/yyyy", "dd.MM.yyyy"})
        cbDateFormat->addItem(QString::fromLatin1(f), QString::fromLatin1(f));
    rbTwoColumns = new QRadioButton(QStringLiteral("借方、贷方分两列"));
    rbSigned = new QRadioButton(QStringLiteral("一列金额（带正负号）"));
    auto *amountKind = new QButtonGroup(this);
    amountKind->addButton(rbTwoColumns);
    amountKind->addButton(rbSigned);
    rbTwoColumns->setChecked(true);
    cbDebit = box();
    cbCredit = box();
    cbAmount = box();
    cbSign = new QComboBox;
    // The order matters: showColumns selects entry 0 for positive as credit and entry 1 for the
    // opposite, while gatherColumns reads the bool.
    cbSign->addItem(QStringLiteral("正数为收入（贷方）"), true);
    cbSign->addItem(QStringLiteral("正数为支出（借方）"), false);
    cbDirection = box();
    cbBalance = box();
    cbSummary = box();
    cbNumber = box();
    cbCounterparty = box();
    cbTransId = box();
    // Places a caption and its field as one of four pairs in a row of eight grid columns. For
    // example, pair(2, 1, ...) puts the caption in row 2, column 2 and the field in column 3. In
    // rows 1 and 2 the radio buttons take the place of pair 0.
    auto pair = [&](int row, int col, const QString &caption, QWidget *w) {
        cols->addWidget(new QLabel(caption), row, col * 2, Qt::AlignRight);
        cols->addWidget(w, row, col * 2 + 1);
    };
    pair(0, 0, QStringLiteral("标题行数："), edtHeaderRows);
    pair(0, 1, QStringLiteral("交易日期："), cbDate);
    pair(0, 2, QStringLiteral("日期格式："), cbDateFormat);
    pair(0, 3, QStringLiteral("余额："), cbBalance);
    cols->addWidget(rbTwoColumns, 1, 0, 1, 2);
    pair(1, 1, QStringLiteral("借方（支出）："), cbDebit);
    pair(1, 2, QStringLiteral("贷方（收入）："), cbCredit);
    pair(1, 3, QStringLiteral("摘要："), cbSummary);
    cols->addWidget(rbSigned, 2, 0, 1, 2);
    pair(2, 1, QStringLiteral("金额："), cbAmount);
    pair(2, 2, QStringLiteral("正负号："), cbSign);
    pair(2, 3, QStringLiteral("结算号："), cbNumber);
    auto *hint = new QLabel(QStringLiteral("借方为从账户付出的金额，贷方为存入账户的金额（与银行对账单的借贷方向一致）"));
    hint->setStyleSheet(QStringLiteral("color: gray"));
    cols->addWidget(hint, 4, 0, 1, 8);
    pair(3, 1, QStringLiteral("借贷标志："), cbDirection);
    pair(3, 2, QStringLiteral("交易流水号："), cbTransId);
    pair(3, 3, QStringLiteral("对方单位："), cbCounterparty);
    root->addWidget(grpColumns);

    auto *split = new QSplitter(Qt::Vertical);
    pnlFile = new QWidget;
    auto *fileLayout = new QVBoxLayout(pnlFile);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->addWidget(new QLabel(QStringLiteral("文件内容（前 %1 行，灰色为标题行）：").arg(SheetRowsModel::kRowsShown)));
    grdFile = grid();
    fileRows_ = new SheetRowsModel(this);
    grdFile->setModel(fileRows_);
    grdFile->horizontalHeader()->setDefaultSectionSize(110);
    fileLayout->addWidget(grdFile);
    split->addWidget(pnlFile);
    auto *linePane = new QWidget;
    auto *lineLayout = new QVBoxLayout(linePane);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    lineLayout->addWidget(new QLabel(QStringLiteral("将导入的对账单（灰色为已经导入过的记录，不再导入）：")));
    grdLines = grid();
    lineRows_ = new StatementLinesModel(this);
    grdLines->setModel(lineRows_);
    // The model must be set before this loop, since a header without sections ignores widths. The
    // array and the loop's 10 have to change together. The last column stretches, so its 55 is not
    // its final width.
    const int widths[] = {45, 85, 170, 90, 90, 90, 85, 130, 110, 55};
    for (int c = 0; c < 10; ++c)
        grdLines->setColumnWidth(c, widths[c]);
    grdLines->horizontalHeader()->setStretchLastSection(true);
    grdLines->verticalHeader()->hide();
    lineLayout->addWidget(grdLines);
    split->addWidget(linePane);
    root->addWidget(split, 1);

    lblBalances = new QLabel;
    lblBalances->hide();
    root->addWidget(lblBalances);
    lblWarning = new QLabel;
    lblWarning->setStyleSheet(QStringLiteral("color: #B35C00"));
    lblWarning->setWordWrap(true);
    lblWarning->hide();
    root->addWidget(lblWarning);
    lblError = new QLabel;
    lblError->setStyleSheet(QStringLiteral("color: red"));
    lblError->setWordWrap(true);
    lblError->hide();
    root->addWidget(lblError);
    auto *bottom = new QHBoxLayout;
    lblSummary = new QLabel;
    bottom->addWidget(lblSummary, 1);
    btnImport = new QPushButton(QStringLiteral("导入(&I)"));
    btnImport->setEnabled(false);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    bottom->addWidget(btnImport);
    bottom->addWidget(btnClose);
    root->addLayout(bottom);
    // Column settings apply only to sheets, so they stay disabled until readFile has opened one.
    grpColumns->setEnabled(false);

    connect(btnBrowse, &QPushButton::clicked, this, &StatementImportDialog::BtnBrowseClick);
    connect(btnImport, &QPushButton::clicked, this, &StatementImportDialog::BtnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cbAccount, &QComboBox::currentIndexChanged, this, &StatementImportDialog::accountChanged);
    connect(cbEncoding, &QComboBox::currentIndexChanged, this, &StatementImportDialog::encodingChosen);
    // Column titles are taken from the header rows, so a new count renames the choices, moves the
    // grey rows and changes which rows are data. The three calls cover these in turn. While
    // showColumns sets the value itself, loading_ keeps this from running.
    connect(edtHeaderRows, &QSpinBox::valueChanged, this, [this] {
        if (loading_)
            return;
        fillColumnChoices();
        showFileRows();
        refresh();
    });
    for (QComboBox *c : columnBoxes() + QList<QComboBox *>{cbSign})
        connect(c, &QComboBox::currentIndexChanged, this, &StatementImportDialog::refresh);
    // The sign setting counts only when no direction column is chosen, that is, at index 0 (none)
    // or -1 (box still empty). This handler does not test loading_, so the enabled state also
    // follows changes made by showColumns.
    connect(cbDirection, &QComboBox::currentIndexChanged, this,
            [this] { cbSign->setEnabled(rbSigned->isChecked() && cbDirection->currentIndex() <= 0); });
    connect(cbDateFormat, &QComboBox::currentTextChanged, this, &StatementImportDialog::refresh);
    connect(rbSigned, &QRadioButton::toggled, this, &StatementImportDialog::amountKindChanged);
    // rbTwoColumns was checked before the signal was connected, so the starting state of the
    // amount boxes has to be set by hand.
    amountKindChanged();

    chooseFile = [this] {
        QSettings settings;
        const QString folder = settings.value(QStringLiteral("StatementImport/Folder")).toString();
        const QString f = QFileDialog::getOpenFileName(
            this, QStringLiteral("请选择银行对账单文件"), folder,
            QStringLiteral("对账单文件 (*.csv *.txt *.xls *.xlsx *.xml *.ofx *.qfx);;所有文件 (*)"));
        // Cancelling the dialog leaves the remembered folder as it was.
        if (!f.isEmpty())
            settings.setValue(QStringLiteral("StatementImport/Folder"), QFileInfo(f).absolutePath());
        return f;
    };
    accountChanged();
    resize(1000, 680);
}

// Enables only the boxes belonging to the chosen way of stating amounts. Disabled boxes keep their
// selection, and gatherColumns skips the column choices of the other kind.
void StatementImportDialog::amountKindChanged()
{
    const bool signedAmount = rbSigned->isChecked();
    cbDebit->setEnabled(!signedAmount);
    cbCredit->setEnabled(!signedAmount);
    cbAmount->setEnabled(signedAmount);
    cbDirection->setEnabled(signedAmount);
    cbSign->setEnabled(signedAmount && cbDirection->currentIndex() <= 0);
    refresh();
}

QString StatementImportDialog::accountId() const
{
    return cbAccount->currentData().toString();
}

// These boxes share one list of choices, the sheet's columns. A new column box has to be added
// here to be filled by fillColumnChoices and to trigger refresh; showColumns and gatherColumns
// need their own line for it.
QList<QComboBox *> StatementImportDialog::columnBoxes() const
{
    return {cbDate, cbDebit, cbCredit, cbAmount, cbDirection, cbBalance, cbSummary, cbNumber, cbCounterparty, cbTransId};
}

// With no remembered settlement method, 网上银行 is preselected if the list offers it; otherwise the
// text stays as it is. Column settings are shown only for an open sheet, but refresh runs for
// every format, since the lines are read for a particular account.
void StatementImportDialog::accountChanged()
{
    if (loading_)
        return;
    // Each account remembers its bank's layout and settlement method.
    const StatementColumns c = service_.columnsFor(accountId(), rows_);
    loading_ = true;
    if (!c.payType.isEmpty())
        cbPayType->setCurrentText(c.payType);
    else if (cbPayType->findText(QStringLiteral("网上银行")) >= 0)
        cbPayType->setCurrentText(QStringLiteral("网上银行"));
    loading_ = false;
    if (file_.format == StatementFormat::Sheet)
        showColumns(c);
    refresh();
}

// Rebuilds the choices of the column boxes while keeping their selection by column number. If a
// box stood on column 5 and the titles now end at 3, findData gives -1 and the box falls back to
// entry 0, none.
void StatementImportDialog::fillColumnChoices()
{
    StatementColumns probe;
    probe.headerRows = edtHeaderRows->value();
    const QStringList titles = StatementColumnTitles(rows_, probe);
    // The flag is put back rather than cleared, because showColumns calls this while it is itself
    // loading. Clearing it here would let the selections that follow trigger a refresh one by one.
    const bool was = loading_;
    loading_ = true;
    for (QComboBox *c : columnBoxes()) {
        const int keep = c->currentData().isValid() ? c->currentData().toInt() : -1;
        c->clear();
        c->addItem(QStringLiteral("（无）"), -1);
        for (int i = 0; i < titles.size(); ++i)
            c->addItem(titles[i], i);
        c->setCurrentIndex(std::max(0, c->findData(keep)));
    }
    loading_ = was;
}

// Puts stored settings into the controls without reading the file again; both callers run refresh
// afterwards. The header count comes first, then the choices built from it, because a column can
// only be selected once its entry exists. A column missing from the sheet ends up as none.
void StatementImportDialog::showColumns(const StatementColumns &c)
{
    loading_ = true;
    edtHeaderRows->setValue(c.headerRows);
    fillColumnChoices();
    auto pick = [](QComboBox *box, int column) { box->setCurrentIndex(std::max(0, box->findData(column))); };
    pick(cbDate, c.date);
    pick(cbDebit, c.debit);
    pick(cbCredit, c.credit);
    pick(cbAmount, c.amount);
    pick(cbDirection, c.direction);
    pick(cbBalance, c.balance);
    pick(cbSummary, c.summary);
    pick(cbNumber, c.settlementNo);
    pick(cbCounterparty, c.counterparty);
    pick(cbTransId, c.transactionId);
    (c.signedAmount() ? rbSigned : rbTwoColumns)->setChecked(true);
    cbSign->setCurrentIndex(c.positiveIsCredit ? 0 : 1);
    // A format from the list selects its entry; any other is shown as typed text.
    const int f = cbDateFormat->findData(c.dateFormat);
    if (f >= 0)
        cbDateFormat->setCurrentIndex(f);
    else
        cbDateFormat->setCurrentText(c.dateFormat);
    loading_ = false;
    showFileRows();
}

// The reverse of showColumns, and the one place where the controls become settings for the
// preview, the full check and the remembered layout. A box without a selection counts as -1, the
// same as none.
StatementColumns StatementImportDialog::gatherColumns() const
{
    StatementColumns c;
    c.headerRows = edtHeaderRows->value();
    auto at = [](QComboBox *box) { return box->currentData().isValid() ? box->currentData().toInt() : -1; };
    c.date = at(cbDate);
    // Only the columns of the chosen amount kind are taken, so a choice left behind in a disabled
    // box does not reach the reader.
    if (rbSigned->isChecked()) {
        c.amount = at(cbAmount);
        c.direction = at(cbDirection);
    } else {
        c.debit = at(cbDebit);
        c.credit = at(cbCredit);
    }
    c.positiveIsCredit = cbSign->currentData().toBool();
    c.balance = at(cbBalance);
    c.summary = at(cbSummary);
    c.settlementNo = at(cbNumber);
    c.counterparty = at(cbCounterparty);
    c.transactionId = at(cbTransId);
    // The text decides, not the selected index, because the box is editable. The text 自动识别 matches
    // an entry and yields that entry's empty format, dd/MM/yyyy yields itself, and a typed
    // yyyy-M-d matches nothing and is used as it stands.
    const QString shown = cbDateFormat->currentText().trimmed();
    const int known = cbDateFormat->findText(shown);
    c.dateFormat = known >= 0 ? cbDateFormat->itemData(known).toString() : shown;
    c.payType = cbPayType->currentText().trimmed();
    return c;
}

void StatementImportDialog::showFileRows()
{
    fileRows_->show(&rows_, edtHeaderRows->value());
}

bool StatementImportDialog::openFile(const QString &file)
{
    return readFile(file, QString());
}

// Opens a file, with an empty encoding asking for detection. Everything is read into locals first,
// so an unknown format or a failed read returns false with the previous file still in place. Only
// sheets are read here; for the other formats the content is read in refresh.
bool StatementImportDialog::readFile(const QString &file, const QString &encoding)
{
    const StatementFormat format = DetectStatementFormat(file);
    SheetRows rows;
    SheetEncoding used{encoding, {}};
    if (format == StatementFormat::Unknown) {
        QMessageBox::warning(this, kCaption, QStringLiteral("无法识别文件的格式，请选择CSV、Excel、CAMT.053（XML）或OFX格式的对账单文件！"));
        return false;
    }
    if (format == StatementFormat::Sheet) {
        QString why;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool read = StatementImportService::readSheetRows(file, rows, &why, &used);
        QApplication::restoreOverrideCursor();
        if (!read) {
            QMessageBox::warning(this, kCaption, QStringLiteral("打开对账单文件错误，请检查文件是否可以正常打开！\n\n") + why);
            return false;
        }
    }
    // From here on the new file replaces the old one. A check still running was built on the
    // earlier rows, and the refresh at the end stops it.
    fileName_ = file;
    rows_ = std::move(rows);
    // Lines, errors and warnings of the previous file are dropped, while the format is kept, as
    // refresh chooses its way of reading by it.
    file_ = StatementFile{};
    file_.format = format;
    edtFile->setText(QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(file).absoluteFilePath())));
    lblFormat->setText(StatementFormatName(format));
    showEncoding(encoding, used.used);
    grpColumns->setEnabled(format == StatementFormat::Sheet);
    grpColumns->setVisible(format == StatementFormat::Sheet);
    pnlFile->setVisible(format == StatementFormat::Sheet);
    // showColumns also redraws the file table. For the other formats rows_ is empty, and
    // showFileRows passes that on so that no old rows remain.
    if (format == StatementFormat::Sheet) {
        showColumns(service_.columnsFor(accountId(), rows_));
    } else {
        showFileRows();
    }
    refresh();
    return true;
}

// After detection of GB18030 the first entry reads 自动识别（GB18030） and stays selected. When Big5 was
// asked for, the first entry is plain and Big5 is selected. An empty used disables the box. Since
// loading_ is set, changing the selection here does not make encodingChosen read the file again.
void StatementImportDialog::showEncoding(const QString &asked, const QString &used)
{
    // Only text files have an encoding to choose; the first choice names what was detected.
    const bool was = loading_;
    loading_ = true;
    cbEncoding->setItemText(0, asked.isEmpty() && !used.isEmpty() ? QStringLiteral("自动识别（%1）").arg(used)
                                                                  : QStringLiteral("自动识别"));
    cbEncoding->setCurrentIndex(std::max(0, cbEncoding->findData(asked)));
    cbEncoding->setEnabled(!used.isEmpty());
    encodingUsed_ = used;
    loading_ = was;
}

// A new encoding changes the cell texts themselves, so the file is read again from disk instead of
// only being refreshed.
void StatementImportDialog::encodingChosen()
{
    if (loading_ || fileName_.isEmpty() || encodingUsed_.isEmpty())
        return;
    readFile(fileName_, cbEncoding->currentData().toString());
}

void StatementImportDialog::BtnBrowseClick()
{
    const QString f = chooseFile ? chooseFile() : QString();
    if (!f.isEmpty())
        openFile(f);
}

// The common end of every change to file, account or columns: it reads the lines anew and redraws.
// The old check is stopped first, since it works with settings that may no longer hold. Without a
// file there is nothing to read, and importing is disabled.
void StatementImportDialog::refresh()
{
    if (loading_)
        return;
    stopCheck();
    if (fileName_.isEmpty()) {
        btnImport->setEnabled(false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A sheet shows its first lines at once; the rest are checked a
        // step at a time while the window stays at the cashier's hand.
        file_ = file_.format == StatementFormat::Sheet ? service_.previewSheet(rows_, accountId(), gatherColumns())
                                                       : service_.read(fileName_, accountId(), gatherColumns());
    } catch (const DbError &e) {
        // The lines are emptied and the message stored in file_, so showLines reports a database
        // error in the same way as an error in the file.
        file_.lines.clear();
        file_.error = e.message();
    }
    QApplication::restoreOverrideCursor();
    showLines();
    // Only a preview that did not cover the whole sheet needs the check. A new reader starts from
    // the same rows and columns, and the timer drives it.
    if (file_.ok() && !file_.complete) {
        check_ = std::make_unique<StatementSheetReader>(rows_, gatherColumns());
        checkTimer_->start(0);
    }
}

void StatementImportDialog::stopCheck()
{
    checkTimer_->stop();
    check_.reset();
}

bool StatementImportDialog::checking() const
{
    return check_ != nullptr;
}

// Reads one portion, and on the last one replaces the preview with the full result. The timer
// calls it, and so does finishCheck. A sheet of 50,000 rows takes about three steps at 20,000 rows
// each.
void StatementImportDialog::checkStep()
{
    if (!check_)
        return;
    check_->read(kRowsPerStep);
    if (!check_->atEnd()) {
        lblSummary->setText(QStringLiteral("正在检查文件中的全部 %1 行……%2%").arg(rows_.size()).arg(check_->percent()));
        return;
    }
    // The timer stops before the closing step, while the reader is kept until finishSheet has used
    // it. It is released whether or not that succeeded, so finishCheck can take an empty check_ as
    // the sign that the check is through.
    checkTimer_->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        file_ = service_.finishSheet(*check_, accountId());
    } catch (const DbError &e) {
        file_.lines.clear();
        file_.error = e.message();
    }
    QApplication::restoreOverrideCursor();
    check_.reset();
    showLines();
}

// Returns true once the check is through, even if it ended with an error in file_; the caller has
// to test file_.ok() itself. It returns false when the user cancels.
bool StatementImportDialog::finishCheck()
{
    if (!check_)
        return true;
    // Asked to import before the check is through: finish it here, with a way out.
    QProgressDialog progress(QStringLiteral("正在检查对账单文件……"), QStringLiteral("取消"), 0, 100, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // The timer keeps running during processEvents, so checkStep may complete the check and
    // release check_ inside this loop. That is why check_ is tested again on each round, and why
    // the final checkStep call may find nothing left to do.
    while (check_ && !check_->atEnd()) {
        check_->read(kRowsPerStep);
        progress.setValue(check_ ? check_->percent() : 100);
        QApplication::processEvents();
        if (progress.wasCanceled()) {
            refresh(); // back to the preview, the check begun again
            return false;
        }
    }
    checkStep();
    return !check_;
}

// Draws file_ in the lower half of the dialog and sets whether importing is allowed. The table is
// emptied first and is given lines again only when the file is in order, so an error leaves no
// rows behind.
void StatementImportDialog::showLines()
{
    lineRows_->show(nullptr);
    lblError->setVisible(!file_.ok());
    lblError->setText(file_.error);
    // A wrongly chosen encoding can be behind the error, so the advice is added, but only for
    // sheets where an encoding was in use.
    if (!file_.ok() && !encodingUsed_.isEmpty() && file_.format == StatementFormat::Sheet)
        lblError->setText(file_.error + QStringLiteral("\n如果文件内容显示为乱码，请在“文件编码”中选择其他编码（当前为 %1）。").arg(encodingUsed_));
    lblWarning->setVisible(file_.ok() && !file_.warnings.isEmpty());
    lblWarning->setText(file_.warnings.join(u'\n'));
    QStringList stated;
    // Collects the balances the file states. A statement counts only if it gives a closing balance
    // and at least one line belongs to it. One that does not agree empties the whole list, so of
    // two statements, one agreeing and one not, neither is shown as matching.
    for (int s = 0; file_.ok() && s < file_.balances.size(); ++s) {
        const StatedBalances &b = file_.balances[s];
        bool any = false;
        for (qsizetype i = 0; i < file_.lines.size() && !any; ++i)
            any = file_.lines.statement(i) == s;
        if (!b.closingStated || !any)
            continue;
        const QString label = b.label.isEmpty() ? QString() : b.label + QStringLiteral("：");
        if (!b.agrees) { // the warning says why
            stated.clear();
            break;
        }
        stated << (b.openingStated
                       ? QStringLiteral("%1期初余额 %2，期末余额 %3").arg(label, b.opening.toGroupedString(), b.closing.toGroupedString())
                       : QStringLiteral("%1期末余额 %2").arg(label, b.closing.toGroupedString()));
    }
    lblBalances->setVisible(!stated.isEmpty());
    lblBalances->setText(QStringLiteral("文件所列余额与明细相符（%1）").arg(stated.join(QStringLiteral("；"))));
    if (!file_.ok()) {
        lblSummary->clear();
        btnImport->setEnabled(false);
        return;
    }
    lineRows_->show(&file_.lines);
    // Lines already held are left out of the count and both totals. With 10 lines of which 3 are
    // held, the summary gives 10 in all, 7 to import and 3 imported before.
    int fresh = 0;
    Money debit, credit;
    for (qsizetype i = 0; i < file_.lines.size(); ++i) {
        if (!file_.lines.duplicate(i)) {
            ++fresh;
            debit += file_.lines.bankDebit(i);
            credit += file_.lines.bankCredit(i);
        }
    }
    // A preview cannot give totals for the file, so the summary says only how much is shown, and
    // the button waits for the full check.
    if (!file_.complete) {
        lblSummary->setText(QStringLiteral("文件共 %1 行，先显示前 %2 笔，正在检查其余各行……").arg(rows_.size()).arg(file_.lines.size()));
        btnImport->setEnabled(false);
        return;
    }
    // The two totals go into one arg call and fill %3 and %4. The last part stays empty if nothing
    // was skipped; otherwise it speaks of rows for a sheet and of records for the other formats.
    lblSummary->setText(QStringLiteral("共 %1 笔，将导入 %2 笔（借方合计 %3，贷方合计 %4），已导入过 %5 笔%6")
                            .arg(file_.lines.size())
                            .arg(fresh)
                            .arg(debit.toGroupedString(), credit.toGroupedString())
                            .arg(file_.lines.size() - fresh)
                            .arg(!file_.skippedRows ? QString()
                                 : file_.format == StatementFormat::Sheet
                                     ? QStringLiteral("，跳过无交易的行 %1 行").arg(file_.skippedRows)
                                     : QStringLiteral("，跳过未记账或无金额的记录 %1 笔").arg(file_.skippedRows)));
    btnImport->setEnabled(fresh > 0);
}

// Returns true only after a successful import, which also closes the dialog. The questions come in
// a fixed order: account, file, full check, duplicates, warnings, settlement method, final
// confirmation. Any of them can end the attempt before something is written.
bool StatementImportDialog::BtnImportClick()
{
    if (accountId().isEmpty()) {
        QMessageBox::warning(this, kCaption, QStringLiteral("请选择银行账户，否则无法导入对账单！"));
        cbAccount->setFocus();
        return false;
    }
    if (fileName_.isEmpty()) {
        QMessageBox::warning(this, kCaption, QStringLiteral("请先选择要导入的对账单文件后再执行导入操作！"));
        return false;
    }
    if (!finishCheck())
        return false;
    try {
        service_.markHeld(file_, accountId()); // the account may have changed on another workstation meanwhile
    } catch (const DbError &e) {
        QMessageBox::warning(this, kCaption, e.message());
        return false;
    }
    // The duplicate marks may just have changed, so the table and its counts are redrawn before
    // the user is asked to confirm a number.
    showLines();
    if (!file_.ok()) {
        QMessageBox::warning(this, kCaption, file_.error);
        return false;
    }
    qsizetype fresh = 0;
    for (qsizetype i = 0; i < file_.lines.size(); ++i)
        fresh += !file_.lines.duplicate(i);
    if (fresh == 0) {
        QMessageBox::information(this, kCaption, QStringLiteral("文件中的对账单都已经导入过，没有需要导入的记录！"));
        return false;
    }
    // No is the default button here and in the final question, so pressing Enter by habit does not
    // import.
    if (!file_.warnings.isEmpty()
        && QMessageBox::warning(this, kCaption, file_.warnings.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n仍要导入吗？"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
        return false;
    if (cbPayType->currentText().trimmed().isEmpty()) {
        Notice(QStringLiteral("请填写或选择结算方式，否则无法导入对账单！"), 0);
        cbPayType->setFocus();
        return false;
    }
    if (QMessageBox::warning(this, kCaption,
                             QStringLiteral("您确认要将 %1 笔对账单导入到银行账户：%2 吗？").arg(fresh).arg(cbAccount->currentText()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    StatementImportResult r;
    // A long import shows how far it has come and can be stopped; stopped,
    // it leaves nothing behind.
    QProgressDialog progress(QStringLiteral("正在导入对账单……"), QStringLiteral("取消"), 0, int(fresh), this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The callback moves the bar and lets the cancel button be handled; returning false asks
        // the import to stop. Without processEvents, a click on cancel might go unnoticed while
        // the import keeps the thread busy.
        r = service_.import(accountId(), CurrentSession().OperatorId, file_, cbPayType->currentText().trimmed(),
                            [&](qsizetype done, qsizetype) {
                                progress.setValue(int(done));
                                QApplication::processEvents();
                                return !progress.wasCanceled();
                            });
    } catch (const DbError &e) {
        r.error = QStringLiteral("导入对账单失败，没有导入任何记录！\n\n") + e.message();
    }
    // Settings are stored only after lines were really added, so a failed or stopped attempt does
    // not overwrite them. For formats other than sheets the column boxes do not describe the file,
    // so the account's stored columns are fetched and only the settlement method is replaced.
    if (r.ok() && r.added > 0) {
        try {
            StatementColumns remembered = file_.format == StatementFormat::Sheet ? gatherColumns()
                                                                                 : service_.columnsFor(accountId(), rows_);
            remembered.payType = cbPayType->currentText().trimmed();
            service_.rememberColumns(accountId(), remembered, rows_);
        } catch (const DbError &) {
            // The lines are in; only the settings are asked for again next time.
        }
    }
    // The wait cursor and the progress window are removed before any of the messages below appear.
    QApplication::restoreOverrideCursor();
    progress.reset();
    // A stopped import also has its text in r.error, so it is handled before the test for failure.
    // It gets a plain notice, and the dialog stays open with the file loaded.
    if (r.cancelled) {
        Notice(r.error, 0);
        return false;
    }
    if (!r.ok()) {
        QMessageBox::critical(this, kCaption, r.error);
        // After a failure the file is evaluated again against the account, so the list does not
        // rest on marks made before the attempt.
        refresh();
        return false;
    }
    added_ += r.added;
    Notice(QStringLiteral("导入银行对账单成功，共导入 %1 笔对账单！").arg(r.added), 1);
    // The lines are already in at this point: the balance warning informs the user and takes
    // nothing back.
    if (!r.balanceWarning.isEmpty())
        QMessageBox::warning(this, kCaption, QStringLiteral("对账单余额与文件不符：\n\n") + r.balanceWarning);
    accept();
    return true;
}

// The answer depends on the number of lines added, not on how the dialog was closed, so the caller
// can tell whether the account has new lines to show.
bool OpenStatementImport(QWidget *parent, Database &db, const QString &accountId)
{
    StatementImportDialog dialog(db, accountId, parent);
    dialog.exec();
    return dialog.addedLines() > 0;
}
