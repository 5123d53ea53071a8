#include "BillListWindowBase.h"

#include "framework/ui/ListGrid.h"
#include "print/ui/TemplateManagerDialog.h"

#include <QAction>
#include <QMessageBox>

BillListWindowBase::BillListWindowBase(Database &db, const QString &group, const QString &templateCaption,
                                   const QString &stateField, QWidget *parent)
    : ListWindowBase(db, parent), stateField_(stateField)
{
    printer = [this, group, templateCaption](const QString &mode, const PrintTable &rows, const PrintTable &params) {
        PrintInMode(database(), group, templateCaption, mode, rows, params, this);
    };
    using Command = void (BillListWindowBase::*)();
    const std::pair<QAction *, Command> commands[] = {
        {tbAdd, &BillListWindowBase::BtnAddClick},   {tbEdit, &BillListWindowBase::BtnEditClick},
        {tbDel, &BillListWindowBase::BtnDelClick},   {tbView, &BillListWindowBase::BtnViewClick},
        {tbQuery, &BillListWindowBase::BtnQueryClick},
    };
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, command);
    connect(tbPrintDirect, &QAction::triggered, this, [this] { print(QStringLiteral("1")); });
    connect(tbPrintPreview, &QAction::triggered, this, [this] { print(QStringLiteral("2")); });
    connect(tbPrintDesign, &QAction::triggered, this, [this] { print(QStringLiteral("3")); });
    connect(grid(), &ListGrid::rowActivated, this, &BillListWindowBase::BtnViewClick);
}

void BillListWindowBase::runQuery(const QString &locateId)
{
    if (attempt([this] { model()->setQuery(listQuery()); }) && !grid()->selectKey(locateId) && model()->rowCount() > 0)
        grid()->selectKey(model()->keyAt(0));
}

void BillListWindowBase::BtnQueryClick()
{
    runQuery(grid()->currentKey());
}

QString BillListWindowBase::currentState() const
{
    const int row = grid()->currentRow();
    return row < 0 ? QString() : model()->value(row, stateField_).toString().trimmed();
}

void BillListWindowBase::print(const QString &mode)
{
    attempt([&] { printer(mode, PrintTable::fromList(*model()), printParams()); });
}

bool BillListWindowBase::confirmed(const QString &title, const QString &question)
{
    return QMessageBox::warning(this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

bool BillListWindowBase::attempt(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("提示信息"), e.message());
        return false;
    }
}
