/*
 * Collects the conditions and the date range for matching one bank account automatically; the
 * matching itself is not done here. The constructor fills in the defaults, BtnOKClick() checks the
 * range and asks for confirmation before it accepts, and the getters read the controls directly.
 * Nothing is copied out on acceptance, so the dialog object must still exist when its answers are
 * read.
 */
#include "AutoReconcileDialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

AutoReconcileDialog::AutoReconcileDialog(const QString &accountName, QDate start, QDate end, QWidget *parent)
    : DialogBase(parent), accountName_(accountName)
{
    setWindowTitle(QStringLiteral("自动对账设置"));
    lblBank = new QLabel(QStringLiteral("银行账户：") + accountName, this);

    auto *conditions = new QGroupBox(QStringLiteral(" 银行日记账和银行对账单 "), this);
    // Ticked and disabled: opposite direction with equal amount is a fixed condition, shown for
    // information, which is why it has no getter.
    chkAmount = new QCheckBox(QStringLiteral("借贷方向相反、金额相同（必须）"), conditions);
    chkAmount->setChecked(true);
    chkAmount->setEnabled(false);
    chkNumber = new QCheckBox(QStringLiteral("结算方式和结算号相同"), conditions);
    chkNumber->setChecked(true);
    chkDays = new QCheckBox(QStringLiteral("结算日期相差不超过"), conditions);
    chkDays->setChecked(true);
    edtDays = new QLineEdit(QStringLiteral("30"), conditions);
    edtDays->setToolTip(QStringLiteral("只能输入数字，不能超过60天"));
    // Lets digits and dots through, so "1.5" or an empty box can still reach days(), which settles
    // what they count as.
    edtDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edtDays));
    edtDays->setFixedWidth(50);
    edtDays->setAlignment(Qt::AlignRight);
    auto *daysRow = new QHBoxLayout;
    daysRow->addWidget(chkDays);
    daysRow->addWidget(edtDays);
    daysRow->addWidget(new QLabel(QStringLiteral("天"), conditions));
    daysRow->addStretch(1);
    auto *c = new QVBoxLayout(conditions);
    c->addWidget(chkAmount);
    c->addWidget(chkNumber);
    c->addLayout(daysRow);

    auto *range = new QGroupBox(QStringLiteral(" 对账日期段设置 "), this);
    dtStart = new QDateEdit(start, range);
    dtEnd = new QDateEdit(end, range);
    for (QDateEdit *d : {dtStart, dtEnd}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    auto *r = new QGridLayout(range);
    r->addWidget(new QLabel(QStringLiteral("对账起始日期："), range), 0, 0);
    r->addWidget(dtStart, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("对账终止日期："), range), 1, 0);
    r->addWidget(dtEnd, 1, 1);
    r->setColumnStretch(1, 1);

    btnOK = new QPushButton(QStringLiteral("自动对账"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *box = new QVBoxLayout(this);
    box->addWidget(lblBank);
    box->addWidget(conditions);
    box->addWidget(range);
    box->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &AutoReconcileDialog::BtnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The width is at least 360 while the height follows the contents: a hint of 300 x 280 becomes
    // 360 x 280.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));
}

// "7" gives 7 and "0" gives 0, while an empty box, "1.5" or a number too large for an int fails
// toInt() and gives 30. The tick box is not consulted, so withinDays() must be asked whether the
// count applies at all.
int AutoReconcileDialog::days() const
{
    bool whole = false;
    const int n = edtDays->text().trimmed().toInt(&whole);
    return whole && n >= 0 ? n : 30;
}

QDate AutoReconcileDialog::startDate() const
{
    return dtStart->date();
}

QDate AutoReconcileDialog::endDate() const
{
    return dtEnd->date();
}

bool AutoReconcileDialog::sameNumber() const
{
    return chkNumber->isChecked();
}

bool AutoReconcileDialog::withinDays() const
{
    return chkDays->isChecked();
}

void AutoReconcileDialog::BtnOKClick()
{
    // Equal dates pass, giving a range of one day. A reversed range keeps the dialog open with the
    // other settings untouched.
    if (dtStart->date() > dtEnd->date()) {
        QMessageBox::information(this, QStringLiteral("提示信息"), QStringLiteral("对账的起始日期大于终止日期，请重新设置！"));
        dtStart->setFocus();
        return;
    }
    // Any answer but Ok returns to the form, so the settings can still be changed.
    if (QMessageBox::question(this, QStringLiteral("提示信息"),
                              QStringLiteral("您确认要对银行账户：") + accountName_ + QStringLiteral(" 进行自动对账？"),
                              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
        != QMessageBox::Ok)
        return;
    accept();
}
