#pragma once

#include <QMessageBox>

// The standard boxes of the account-set and maintenance dialogs: title
// "提示信息" unless given, warning for refusals and questions.
namespace MaintenanceMessages {
inline void Warn(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示信息"))
{
    QMessageBox::warning(parent, title, text);
}
inline void Inform(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示信息"))
{
    QMessageBox::information(parent, title, text);
}
inline void Fail(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示信息"))
{
    QMessageBox::critical(parent, title, text);
}
inline bool Ask(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示信息"))
{
    return QMessageBox::warning(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}
inline bool Confirm(QWidget *parent, const QString &text, const QString &title = QStringLiteral("提示信息"))
{
    return QMessageBox::question(parent, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) ==
           QMessageBox::Ok;
}
} // namespace MaintenanceMessages
