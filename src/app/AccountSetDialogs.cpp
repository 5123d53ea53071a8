/*
 * Runs each dialog modally on the stack, so a call blocks until the dialog closes and the dialog
 * is gone when it returns. Where the caller has to act afterwards, the outcome comes back as a
 * bool.
 */
#include "AccountSetDialogs.h"

#include "uFrm_BackupDB.h"
#include "uFrm_DBClear.h"
#include "uFrm_DBConfig.h"
#include "uFrm_DBImport.h"
#include "uFrm_DBProp_LUM.h"
#include "uFrm_DBUpdateSQL.h"
#include "uFrm_RestoreDB.h"

#include <QTimer>

bool OpenAccountSetDialog(QWidget *parent, const QString &mode)
{
    // The zero timer is delivered by the event loop inside exec(), so it has to be set before that
    // call.
    TFrm_DBConfig dlg(mode, parent);
    // Connect once the dialog shows, so its questions appear over it.
    QTimer::singleShot(0, &dlg, &TFrm_DBConfig::start);
    return dlg.exec() == QDialog::Accepted;
}

bool OpenAccountSetOptions(QWidget *parent, Database &db)
{
    TFrm_DBProp_LUM dlg(db, parent);
    return dlg.exec() == QDialog::Accepted;
}

void OpenBackupDialog(QWidget *parent, Database &db)
{
    TFrm_BackupDB dlg(db, parent);
    dlg.exec();
}

bool OpenRestoreDialog(QWidget *parent, Database &db)
{
    TFrm_RestoreDB dlg(db, parent);
    return dlg.exec() == QDialog::Accepted;
}

void OpenDataClearing(QWidget *parent, Database &db)
{
    TFrm_DBClear dlg(db, parent);
    dlg.exec();
}

void OpenUpdateScript(QWidget *parent, Database &db)
{
    TFrm_DBUpdateSQL dlg(db, parent);
    dlg.exec();
}

bool OpenCustomerImport(QWidget *parent, Database &db)
{
    TFrm_DBImport dlg(db, parent);
    dlg.exec();
    // The dialog's own record decides, not the result of exec(), so it does not matter here how
    // the dialog was closed.
    return dlg.imported();
}
