/*
 * Searches postal codes by region name or by code and lists the matches in a grid. Two radio
 * buttons pick the mode, modeChanged enables the box that belongs to it, and runQuery turns mode
 * and text into the model's query. The code box searches while the user types; the region box
 * waits for the button.
 */
#include "PostCodeDialog.h"

#include "LookupWidgets.h"
#include "utilities/ReferenceLookup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

PostCodeDialog::PostCodeDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("PostCodeDialog"));
    setWindowTitle(QStringLiteral("邮政编码查询"));
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("可根据县（区）名称，查询邮政编码，也可以根据邮政编码查询所属的政区"), this),
                      0, 0, 1, 4);
    rbRegion_ = new QRadioButton(QStringLiteral("按行政区"), this);
    rbCode_ = new QRadioButton(QStringLiteral("按编码查询"), this);
    // Checked before toggled is connected, so this call does not reach modeChanged; the
    // constructor calls it by hand once everything exists.
    rbRegion_->setChecked(true);
    edtRegion_ = new QLineEdit(this);
    edtRegion_->setObjectName(QStringLiteral("edtRegion"));
    edtCode_ = new QLineEdit(this);
    edtCode_->setObjectName(QStringLiteral("edtCode"));
    edtCode_->setMaxLength(6);
    layout->addWidget(rbRegion_, 1, 0);
    layout->addWidget(edtRegion_, 1, 1);
    layout->addWidget(rbCode_, 2, 0);
    layout->addWidget(edtCode_, 2, 1);
    auto *btnSearch = new QPushButton(QStringLiteral("查询(&S)"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // As the default button it is also clicked by Enter in either box, so no returnPressed
    // connection is needed.
    btnSearch->setDefault(true);
    layout->addWidget(btnSearch, 1, 2);

    model_ = new ListModel(db_, this);
    model_->setColumns({ListColumn::text(QStringLiteral("areano"), QStringLiteral("区  号"), 70),
                        ListColumn::text(QStringLiteral("province"), QStringLiteral("省  名"), 130),
                        ListColumn::text(QStringLiteral("county"), QStringLiteral("县市名"), 150),
                        ListColumn::text(QStringLiteral("postcode"), QStringLiteral("邮政编码"), 80)});
    grid_ = MakeLookupGrid(model_, this);
    grid_->setFixedSize(480, 320);
    layout->addWidget(grid_, 3, 0, 1, 4);
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);
    layout->addLayout(bottom, 4, 0, 1, 4);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // One connection covers both directions: radio buttons with the same parent exclude each
    // other, so choosing the other one unchecks this one and fires toggled as well.
    connect(rbRegion_, &QRadioButton::toggled, this, &PostCodeDialog::modeChanged);
    connect(btnSearch, &QPushButton::clicked, this, &PostCodeDialog::BtnSearchClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Typing matches from the start of the code, the button matches anywhere in it: "10" typed
    // finds codes beginning with 10, while a click also finds those with 10 further on.
    connect(edtCode_, &QLineEdit::textChanged, this, [this] { runQuery(true); });
    modeChanged();
    model_->setQuery(PostCodeQuery(PostCodeSearch::Region, QString()));
}

void PostCodeDialog::modeChanged()
{
    // The boxes are enabled before the focus moves, because a disabled widget cannot take it. The
    // list is not queried again until the next search.
    edtRegion_->setEnabled(rbRegion_->isChecked());
    edtCode_->setEnabled(rbCode_->isChecked());
    (rbRegion_->isChecked() ? edtRegion_ : edtCode_)->setFocus();
}

void PostCodeDialog::runQuery(bool codeFromStart)
{
    // In region mode codeFromStart has no effect.
    if (rbRegion_->isChecked())
        model_->setQuery(PostCodeQuery(PostCodeSearch::Region, edtRegion_->text()));
    else
        model_->setQuery(PostCodeQuery(codeFromStart ? PostCodeSearch::CodeStartsWith : PostCodeSearch::CodeContains,
                                       edtCode_->text()));
}

void PostCodeDialog::BtnSearchClick()
{
    runQuery(false);
}
