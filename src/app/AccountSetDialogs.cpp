/*
 * Each function builds one dialog on the stack, runs it modally and turns its outcome into a plain
 * result, so callers need none of the dialog classes. Nothing outlives the call.
 */
#include "AccountSetDialogs.h"

#include "AccountSetConnectionDialog.h"
#include "AccountSetOptionsDialog.h"
#include "BackupDialog.h"
#include "CustomerImportDialog.h"
#include "DataClearingDialog.h"
#include "RestoreDialog.h"
#include "UpdateScriptDialog.h"

#include <QTimer>

bool OpenAccountSetDialog(QWidget *parent, const QString &mode)
{
    AccountSetConnectionDialog dlg(mode, parent);
    // Connect once the dialog shows, so its questions appear over it.
    QTimer::singleShot(0, &dlg, &AccountSetConnectionDialog::start);
    // exec() runs the event loop in which the zero timer fires. With the dialog as its context,
    // the timer cannot call start() on a destroyed dialog.
    return dlg.exec() == QDialog::Accepted;
}

bool OpenAccountSetOptions(QWidget *parent, Database &db)
{
    AccountSetOptionsDialog dlg(db, parent);
    return dlg.exec() == QDialog::Accepted;
}

void OpenBackupDialog(QWidget *parent, Database &db)
{
    BackupDialog dlg(db, parent);
    dlg.exec();
}

bool OpenRestoreDialog(QWidget *parent, Database &db)
{
    RestoreDialog dlg(db, parent);
    return dlg.exec() == QDialog::Accepted;
}

void OpenDataClearing(QWidget *parent, Database &db)
{
    DataClearingDialog dlg(db, parent);
    dlg.exec();
}

void OpenUpdateScript(QWidget *parent, Database &db)
{
    UpdateScriptDialog dlg(db, parent);
    dlg.exec();
}

bool OpenCustomerImport(QWidget *parent, Database &db)
{
    CustomerImportDialog dlg(db, parent);
    dlg.exec();
    // The dialog itself is asked; how it was closed plays no part in the answer.
    return dlg.imported();
}
