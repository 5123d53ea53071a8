/*
 * Connects the tool bar and grid to the handlers of the derived list and gives them shared ways to
 * query, print, ask and report errors. The derived class supplies the statement and the print
 * parameters; runQuery feeds the statement to the model and then restores the selection. Querying
 * and printing both run inside attempt, so a database error ends in a message box.
 */
#include "uFrm_BillListBase.h"

#include "framework/uiListGrid.h"
#include "print/uFrmPrint.h"

#include <QAction>
#include <QMessageBox>

TFrmBillListBase::TFrmBillListBase(Database &db, const QString &group, const QString &templateCaption,
                                   const QString &stateField, QWidget *parent)
    : TFrmQueryBase(db, parent), stateField_(stateField)
{
    // group and templateCaption are captured by value because the printer runs long after the
    // constructor's references are gone.
    printer = [this, group, templateCaption](const QString &mode, const PrintTable &rows, const PrintTable &params) {
        PrintInMode(database(), group, templateCaption, mode, rows, params, this);
    };
    using Command = void (TFrmBillListBase::*)();
    // These are pointers to virtual methods, so each click reaches the derived class's override.
    const std::pair<QAction *, Command> commands[] = {
        {tbAdd, &TFrmBillListBase::BtnAddClick},   {tbEdit, &TFrmBillListBase::BtnEditClick},
        {tbDel, &TFrmBillListBase::BtnDelClick},   {tbView, &TFrmBillListBase::BtnViewClick},
        {tbQuery, &TFrmBillListBase::BtnQueryClick},
    };
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, command);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(QStringLiteral("3")); });
    connect(grid(), &TListGrid::rowActivated, this, &TFrmBillListBase::BtnViewClick);
}

void TFrmBillListBase::runQuery(const QString &locateId)
{
    // The conditions run in order: a failed query leaves the selection alone, a key that is found
    // is kept, and the first row is taken only when the list has one.
    if (attempt([this] { model()->setQuery(listQuery()); }) && !grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void TFrmBillListBase::BtnQueryClick()
{
    runQuery(grid()->currentKey());
}

QString TFrmBillListBase::currentState() const
{
    const int row = grid()->currentRow();
    // Without a current row the state is an empty string, which callers must expect.
    return row < 0 ? QString() : model()->value(row, stateField_).toString().trimmed();
}

void TFrmBillListBase::print(const QString &mode)
{
    attempt([&] { printer(mode, PrintTable::fromList(*model()), printParams()); });
}

bool TFrmBillListBase::confirmed(const QString &title, const QString &question)
{
    return QMessageBox::warning(this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool TFrmBillListBase::attempt(const std::function<void()> &work)
{
    // Only DbError is handled here; other exceptions pass through to the caller.
    try {
        work();
        return true;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
}
