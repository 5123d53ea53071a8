/*
 * Looks up where a mobile number was issued and shows it in three labels above a grid of number
 * ranges. The grid's query is set once in the constructor; a search does not filter it but moves
 * its current cell to the matching range. BtnSearchClick checks the text first and asks the
 * database only for a number that passes.
 */
#include "MobileLookupDialog.h"

#include "LookupWidgets.h"
#include "app/NoticePopup.h"
#include "utilities/ReferenceLookup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

MobileLookupDialog::MobileLookupDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("MobileLookupDialog"));
    setWindowTitle(QStringLiteral("手机号位置查询"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入手机号码："), this), 0, 0);
    edtMobile_ = new QLineEdit(this);
    edtMobile_->setObjectName(QStringLiteral("edtMobile"));
    edtMobile_->setMaxLength(30);
    new DigitKeyFilter(edtMobile_, false);
    layout->addWidget(edtMobile_, 0, 1);
    auto *btnSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Push buttons in a QDialog are auto-default, so Enter would click this one on top of the
    // returnPressed connection below and search twice.
    btnSearch->setAutoDefault(false);
    layout->addWidget(btnSearch, 0, 2);

    lblArea_ = new QLabel(QStringLiteral("所属地区："), this);
    lblCity_ = new QLabel(QStringLiteral("城市："), this);
    lblType_ = new QLabel(QStringLiteral("电话卡类型："), this);
    layout->addWidget(lblArea_, 1, 0, 1, 3);
    layout->addWidget(lblCity_, 2, 0, 1, 3);
    layout->addWidget(lblType_, 3, 0, 1, 3);

    // Parented to the dialog, because a view does not take ownership of its model.
    model_ = new ListModel(db_, this);
    model_->setColumns({ListColumn::text(QStringLiteral("area"), QStringLiteral("所属地区"), 120),
                        ListColumn::text(QStringLiteral("city"), QStringLiteral("城市名称"), 110),
                        ListColumn::of(ColumnKind::Integer, QStringLiteral("beginno"), QStringLiteral("开始号码段"), 85),
                        ListColumn::of(ColumnKind::Integer, QStringLiteral("endno"), QStringLiteral("结束号码段"), 85),
                        ListColumn::text(QStringLiteral("areano"), QStringLiteral("固话区号"), 70),
                        ListColumn::text(QStringLiteral("type"), QStringLiteral("电话卡类型"), 90)});
    model_->setQuery(MobileListQuery());
    // The columns are already set at this point, which the grid needs to take over their widths.
    grid_ = MakeLookupGrid(model_, this);
    grid_->setFixedSize(680, 320);
    layout->addWidget(grid_, 4, 0, 1, 3);
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // Keeps Enter in the number box from closing the dialog through this button.
    btnClose->setAutoDefault(false);
    layout->addWidget(btnClose, 5, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSearch, &QPushButton::clicked, this, &MobileLookupDialog::BtnSearchClick);
    connect(edtMobile_, &QLineEdit::returnPressed, this, &MobileLookupDialog::BtnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

QString MobileLookupDialog::areaText() const { return lblArea_->text(); }
QString MobileLookupDialog::cityText() const { return lblCity_->text(); }
QString MobileLookupDialog::typeText() const { return lblType_->text(); }

void MobileLookupDialog::BtnSearchClick()
{
    const MobileError error = CheckMobileNumber(edtMobile_->text());
    // A refused number returns early, so the labels and the grid still show the previous search.
    if (error != MobileError::None) {
        ShowNotice(MobileErrorText(error), NoticeInfo);
        edtMobile_->setFocus();
        // Selecting the text lets the next key replace it. For the other errors it is left as
        // typed, so that digits can be added or removed.
        if (error == MobileError::Characters)
            edtMobile_->selectAll();
        return;
    }
    const MobileLocation m = LookupMobile(db_, edtMobile_->text());
    // Each label is rebuilt with its caption, since setText replaces the whole text. A number
    // outside the known ranges is no error: it gets the "unknown" wording in all three labels.
    lblArea_->setText(QStringLiteral("所属地区：") + (m.found ? m.area : QStringLiteral("未知地区")));
    lblCity_->setText(QStringLiteral("城市：") + (m.found ? m.city : QStringLiteral("未知城市")));
    lblType_->setText(QStringLiteral("电话卡类型：") + (m.found ? m.type : QStringLiteral("手机卡类型未知")));
    if (m.found) {
        // Show the range in the list too.
        const int row = model_->rowOfKey(QString::number(m.beginNo));
        if (row >= 0)
            grid_->setCurrentIndex(model_->index(row, 0));
    }
}
