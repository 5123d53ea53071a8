/*
 * Builds the identity-card dialog in code and runs its check. Both the button and Enter in the
 * number box lead to BtnSearchClick, which passes the raw text to CheckIdCard and then either
 * shows a warning or looks up the region in the database and fills the read-only result box. The
 * database is held by reference, so it has to outlive the dialog.
 */
#include "IdCardDialog.h"

#include "LookupWidgets.h"
#include "utilities/IdCardCheck.h"
#include "utilities/ReferenceLookup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

IdCardDialog::IdCardDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("IdCardDialog"));
    setWindowTitle(QStringLiteral("身份证校验"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入身份证号："), this), 0, 0);
    edtCard_ = new QLineEdit(this);
    edtCard_->setObjectName(QStringLiteral("edtCard"));
    edtCard_->setMaxLength(40); // room for pasted text, which the check reports
    edtCard_->setMinimumWidth(220);
    // The filter makes itself a child of the box, so no pointer is kept here and it is deleted
    // with the box. True lets X through as well as digits.
    new DigitKeyFilter(edtCard_, true);
    layout->addWidget(edtCard_, 0, 1);
    auto *btnSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setDefault(true);
    layout->addWidget(btnSearch, 0, 2);
    memResult_ = new QPlainTextEdit(this);
    memResult_->setObjectName(QStringLiteral("memResult"));
    memResult_->setReadOnly(true);
    // Room for the five result lines without scrolling.
    memResult_->setFixedHeight(memResult_->fontMetrics().lineSpacing() * 6 + 12);
    layout->addWidget(memResult_, 1, 0, 1, 3);
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    layout->addLayout(bottom, 2, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSearch, &QPushButton::clicked, this, &IdCardDialog::BtnSearchClick);
    connect(edtCard_, &QLineEdit::returnPressed, this, &IdCardDialog::BtnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString IdCardDialog::resultText() const
{
    return memResult_->toPlainText();
}

void IdCardDialog::BtnSearchClick()
{
    // Cleared before the check, so that a refused number never stands beside the result of an
    // earlier one.
    memResult_->clear();
    const IdCardInfo info = CheckIdCard(edtCard_->text());
    if (!info.ok()) {
        QMessageBox::warning(this, QStringLiteral("提示信息"), IdCardErrorText(info.error));
        edtCard_->setFocus();
        // With wrong characters the whole text is selected and the next key replaces it; after
        // other errors the text stays unselected, ready to be corrected or completed.
        if (info.error == IdCardError::Characters)
            edtCard_->selectAll();
        return;
    }
    const QString region = IdCardRegion(db_, info.regionCode());
    memResult_->setPlainText(IdCardReport(info, region).join(u'\n'));
}
