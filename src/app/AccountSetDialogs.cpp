#include "AccountSetDialogs.h"

#include <QMessageBox>

// Interim: the full dialog replaces this.
bool OpenAccountSetDialog(QWidget *parent, const QString &)
{
    QMessageBox::information(parent, QStringLiteral("提示信息"),
                             QStringLiteral("请检查帐套连接参数（设置文件中的 Engine、DataFolder、DBServer、DBName）。"));
    return false;
}
