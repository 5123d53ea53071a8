#include "ChequeEditor.h"

#include "BillInputs.h"
#include "framework/ui/MoneyEdit.h"
#include "framework/ui/Notice.h"
#include "framework/ui/PickerField.h"
#include "framework/ui/StaffPicker.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

ChequeEditor::ChequeEditor(Database &db, const QString &id, Mode mode, QWidget *parent)
    : BillEditorBase(QStringLiteral("支票"), parent), db_(db), service_(db), mode_(mode)
{
    pickStaff = [this] { return SelectStaff(this, db_); };
    pickPartner = [this]() -> std::optional<PartnerChoice> {
        PartnerChoice c;
        QString busiuser;
        if (!SelectPartnerWithDetails(this, db_, QStringLiteral("2"), busiuser, true, c))
            return std::nullopt;
        return c;
    };
    printer = [this](const QString &how, const PrintTable &main, const PrintTable &params) {
        PrintInMode(db_, kFormName, QStringLiteral("支票打印"), how, main, params, this);
    };

    tbSave = addCommand(QStringLiteral("保存支票"), [this] { BtnSaveClick(); });
    tbReceive = addCommand(QStringLiteral(" 领用支票 "), [this] { BtnReceiveClick(); });
    tbWriteOff = addCommand(QStringLiteral("核销支票"), [this] { BtnWriteOffClick(); });

    edtChequeNo = new QLineEdit(this);
    edtChequeNo->setMaxLength(100);
    edtOpeningBank = new QLineEdit(this);
    edtBankNo = new QLineEdit(this);
    edtBankNo->setMaxLength(50);
    spnIndate = new QSpinBox(this);
    spnIndate->setRange(0, 9999);
    spnIndate->setSuffix(QStringLiteral(" 天"));
    cbChequeType = new QComboBox(this);
    edtLimitMoney = new MoneyEdit(this);
    edtLimitMoney->setDecimals(2);
    edtRegisterUser = new QLineEdit(this);
    edtRegisterDate = new QLineEdit(this);
    edtGetuser = new QLineEdit(this);
    btnGetuser = new QPushButton(QStringLiteral("选择领用人"), this);
    dtGetdate = NewBlankableDate(this);
    edtClientName = new QLineEdit(this);
    btnClientName = new QPushButton(QStringLiteral("选择往来单位"), this);
    cbChequeUse = new QComboBox(this);
    edtRefunduser = new QLineEdit(this);
    btnRefunduser = new QPushButton(QStringLiteral("选择报销人"), this);
    dtRefunddate = NewBlankableDate(this);
    edtRefundMoney = new MoneyEdit(this);
    edtRefundMoney->setDecimals(2);
    for (QLineEdit *e : {edtRegisterUser, edtRegisterDate, edtGetuser, edtClientName, edtRefunduser})
        e->setReadOnly(true);
    for (QLineEdit *e : {edtGetuser, edtClientName, edtRefunduser})
        e->setToolTip(QStringLiteral("双击选择"));
    OpenPickerOnRequest(edtGetuser, [this] { BtnGetuserClick(); });
    OpenPickerOnRequest(edtClientName, [this] { BtnClientNameClick(); });
    OpenPickerOnRequest(edtRefunduser, [this] { BtnRefunduserClick(); });
    ShowLocked(edtRegisterUser, true);
    ShowLocked(edtRegisterDate, true);

    auto *grid = new QGridLayout;
    auto row = [&](int r, int c, const char *caption, QWidget *input, QWidget *button = nullptr) {
        putRow(grid, r, c, new QLabel(QString::fromUtf8(caption), this), input, button);
    };
    row(0, 0, "支票编号：", edtChequeNo);
    row(0, 3, "支票类别：", cbChequeType);
    row(1, 0, "开户银行：", edtOpeningBank);
    row(1, 3, "银行帐号：", edtBankNo);
    row(2, 0, "有 效 期：", spnIndate);
    row(2, 3, "票据限额：", edtLimitMoney);
    row(3, 0, "登 记 人：", edtRegisterUser);
    row(3, 3, "登记日期：", edtRegisterDate);
    row(4, 0, "领 用 人：", edtGetuser, btnGetuser);
    row(4, 3, "领用日期：", dtGetdate);
    row(5, 0, "收款单位：", edtClientName, btnClientName);
    row(5, 3, "票据用途：", cbChequeUse);
    row(6, 0, "报 销 人：", edtRefunduser, btnRefunduser);
    row(6, 3, "报销日期：", dtRefunddate);
    row(7, 3, "报销金额：", edtRefundMoney);
    grid->setColumnMinimumWidth(1, 150);
    grid->setColumnMinimumWidth(4, 150);
    grid->setHorizontalSpacing(6);

    layOut(grid);

    connect(btnGetuser, &QPushButton::clicked, this, &ChequeEditor::BtnGetuserClick);
    connect(btnClientName, &QPushButton::clicked, this, &ChequeEditor::BtnClientNameClick);
    connect(btnRefunduser, &QPushButton::clicked, this, &ChequeEditor::BtnRefunduserClick);

    load(id);
    applyMode();
}

void ChequeEditor::load(const QString &id)
{
    try {
        if (const auto c = service_.load(id)) {
            cheque_ = *c;
        } else {
            // Deleted at another workstation since the list was read.
            cheque_ = Cheque();
            Notice(StaleBillMessage(BillTable::Cheque), 2);
            for (QAction *a : {tbSave, tbReceive, tbWriteOff})
                a->setEnabled(false);
        }
        FillDictionaryList(cbChequeType, db_, QStringLiteral("支票类别"), cheque_.chequeType);
        FillDictionaryList(cbChequeUse, db_, QStringLiteral("票据用途"), cheque_.chequeUse);
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
    display();
}

void ChequeEditor::display()
{
    setWindowTitle(QStringLiteral("支票信息（状态：%1）").arg(Cheque::StateWord(cheque_.state)));
    edtChequeNo->setText(cheque_.chequeNo);
    edtOpeningBank->setText(cheque_.openingBank);
    edtBankNo->setText(cheque_.bankNo);
    spnIndate->setValue(cheque_.indate);
    cbChequeType->setCurrentIndex(cbChequeType->findText(cheque_.chequeType));
    edtLimitMoney->setMoney(cheque_.limitMoney);
    edtRegisterUser->setText(cheque_.registerUser);
    edtRegisterDate->setText(cheque_.registerDate.date().toString(QStringLiteral("yyyy-MM-dd")));
    edtGetuser->setText(cheque_.getuser);
    showDate(dtGetdate, cheque_.getdate, Mode::Receive);
    edtClientName->setText(cheque_.clientName);
    cbChequeUse->setCurrentIndex(cbChequeUse->findText(cheque_.chequeUse));
    edtRefunduser->setText(cheque_.refunduser);
    showDate(dtRefunddate, cheque_.refunddate, Mode::WriteOff);
    edtRefundMoney->setMoney(cheque_.refundMoney);
    if (mode_ != Mode::WriteOff && cheque_.refundMoney.isZero())
        edtRefundMoney->clear();
    if (mode_ != Mode::Edit && cheque_.limitMoney.isZero())
        edtLimitMoney->clear();
}

void ChequeEditor::showDate(QDateEdit *edit, const QDateTime &stored, Mode proposing)
{
    // Receiving and writing off propose today; the date may still be cleared or changed.
    SetDateOrBlank(edit, mode_ == proposing && !stored.isValid() ? db_.ServerNow().date().startOfDay() : stored);
}

void ChequeEditor::gather()
{
    switch (mode_) {
    case Mode::View:
        break;
    case Mode::Edit:
        cheque_.chequeNo = edtChequeNo->text().trimmed();
        cheque_.openingBank = edtOpeningBank->text();
        cheque_.bankNo = edtBankNo->text();
        cheque_.indate = spnIndate->value();
        cheque_.chequeType = cbChequeType->currentText();
        cheque_.limitMoney = edtLimitMoney->money();
        break;
    case Mode::Receive:
        cheque_.getuser = edtGetuser->text();
        cheque_.getdate = DateOrBlank(dtGetdate);
        cheque_.clientName = edtClientName->text();
        cheque_.chequeUse = cbChequeUse->currentText();
        break;
    case Mode::WriteOff:
        cheque_.refunduser = edtRefunduser->text();
        cheque_.refunddate = DateOrBlank(dtRefunddate);
        cheque_.refundMoney = edtRefundMoney->money();
        break;
    }
}

void ChequeEditor::applyMode()
{
    const bool edit = mode_ == Mode::Edit, receive = mode_ == Mode::Receive, writeOff = mode_ == Mode::WriteOff;
    tbPrior->setVisible(mode_ == Mode::View);
    tbNext->setVisible(mode_ == Mode::View);
    tbSave->setVisible(edit);
    tbReceive->setVisible(receive);
    tbWriteOff->setVisible(writeOff);
    for (QWidget *w : std::initializer_list<QWidget *>{edtChequeNo, edtOpeningBank, edtBankNo, spnIndate, cbChequeType,
                                                       edtLimitMoney})
        ShowLocked(w, !edit);
    for (QWidget *w : std::initializer_list<QWidget *>{edtGetuser, dtGetdate, edtClientName, cbChequeUse})
        ShowLocked(w, !receive);
    for (QWidget *w : std::initializer_list<QWidget *>{edtRefunduser, dtRefunddate, edtRefundMoney})
        ShowLocked(w, !writeOff);
    btnGetuser->setVisible(receive);
    btnClientName->setVisible(receive);
    btnRefunduser->setVisible(writeOff);
}

void ChequeEditor::focusOn(ChequeService::Input input)
{
    switch (input) {
    case ChequeService::Input::Number: edtChequeNo->setFocus(); break;
    case ChequeService::Input::Getuser: edtGetuser->setFocus(); break;
    case ChequeService::Input::Getdate: dtGetdate->setFocus(); break;
    case ChequeService::Input::Refunduser: edtRefunduser->setFocus(); break;
    case ChequeService::Input::Refunddate: dtRefunddate->setFocus(); break;
    case ChequeService::Input::RefundMoney: edtRefundMoney->setFocus(); break;
    default: break;
    }
}

bool ChequeEditor::runSave(const QString &done, const QString &failed)
{
    Cheque before = cheque_;
    gather();
    ChequeService::Result r;
    try {
        r = service_.save(cheque_, mode_);
    } catch (const DbError &) {
        cheque_.state = before.state;
        Notice(failed, 0);
        return false;
    }
    if (!r.ok()) {
        if (r.shown == ChequeService::Shown::ErrorNotice)
            Notice(r.message, 0);
        else
            QMessageBox::warning(this, QStringLiteral("提示信息"), r.message);
        if (r.stale())
            load(before.id); // what the other workstation left
        else
            focusOn(r.input);
        return false;
    }
    load(cheque_.id);
    Notice(done, 1);
    return true;
}

bool ChequeEditor::BtnSaveClick()
{
    return mode_ == Mode::Edit && runSave(QStringLiteral("支票保存成功！"), QStringLiteral("保存支票数据失败！"));
}

bool ChequeEditor::BtnReceiveClick()
{
    return mode_ == Mode::Receive && runSave(QStringLiteral("领用支票成功！"), QStringLiteral("领用支票失败！"));
}

bool ChequeEditor::BtnWriteOffClick()
{
    return mode_ == Mode::WriteOff && runSave(QStringLiteral("核销支票成功！"), QStringLiteral("核销支票失败！"));
}

void ChequeEditor::print(const QString &how)
{
    try {
        const PrintTable main = service_.printRecord(cheque_.id);
        const std::optional<Cheque> stored = service_.load(cheque_.id);
        printer(how, main, ChequeService::PrintParams(stored.value_or(cheque_)));
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
    }
}

void ChequeEditor::BtnGetuserClick()
{
    if (mode_ != Mode::Receive)
        return;
    const StaffChoice who = pickStaff();
    if (!who.isEmpty())
        edtGetuser->setText(who.userName);
}

void ChequeEditor::BtnClientNameClick()
{
    if (mode_ != Mode::Receive)
        return;
    if (const std::optional<PartnerChoice> c = pickPartner())
        edtClientName->setText(c->name);
}

void ChequeEditor::BtnRefunduserClick()
{
    if (mode_ != Mode::WriteOff)
        return;
    const StaffChoice who = pickStaff();
    if (!who.isEmpty())
        edtRefunduser->setText(who.userName);
}
