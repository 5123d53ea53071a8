#include "AccountSetDialogs.h"

#include "uFrm_DBConfig.h"

#include <QTimer>

bool OpenAccountSetDialog(QWidget *parent, const QString &mode)
{
    TFrm_DBConfig dlg(mode, parent);
    // Connect once the dialog shows, so its questions appear over it.
    QTimer::singleShot(0, &dlg, &TFrm_DBConfig::start);
    return dlg.exec() == QDialog::Accepted;
}
