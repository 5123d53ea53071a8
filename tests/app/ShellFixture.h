/*
 * Gives the application tests a database fixture whose settings file and session start afresh for
 * each test, and a way to answer modal boxes. SetUp points AppParm at a file in a temporary
 * directory and resets the current session; a test can then add operators, grant them rights by
 * name and log one in. AnswerNextModal has to be called before the code that opens the box,
 * because that code does not go on until the box closes.
 */
#pragma once

#include "support/TestDb.h"

#include "data/AppSettings.h"
#include "data/Identifiers.h"
#include "data/Rights.h"
#include "data/Session.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// Waits up to five seconds, processing events, for the condition to hold.
#define WAIT_TRUE(cond) EXPECT_TRUE(QTest::qWaitFor([&] { return bool(cond); }, 5000)) << #cond

// An account set plus a private AppParm.ini, and helpers to make operators.
class ShellTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(settingsDir.isValid());
        // The path is set through a static call and outlives the fixture object, so TearDown
        // clears it before the temporary directory is removed.
        AppParm::setFilePath(settingsDir.filePath(QStringLiteral("AppParm.ini")));
        CurrentSession() = Session();
    }
    void TearDown() override
    {
        AppParm::setFilePath(QString());
        DbTest::TearDown();
    }

    QString addUser(const QString &no, const QString &type, const QString &passwordHash)
    {
        const QString id = NewId(*db, QStringLiteral("UserInfo"));
        db->exec(QStringLiteral("INSERT INTO userinfo (id, user_no, user_name, type, password, isvalid) VALUES (?, ?, ?, ?, ?, '1')"),
                 {id, no, QStringLiteral("用户") + no, type, passwordHash});
        return id;
    }
    void grant(const QString &operatorId, const QStringList &names)
    {
        for (const QString &name : names)
            GrantRight(*db, operatorId,
                       db->scalar(QStringLiteral("SELECT id FROM secuobject WHERE objectname = ?"), {name}).toString());
    }
    void logInAs(const QString &operatorId, const QString &name = QStringLiteral("测试员"))
    {
        CurrentSession().OperatorId = operatorId;
        CurrentSession().OperatorName = name;
    }

    QTemporaryDir settingsDir;
};

// Answers the next modal box (or dialog) with the given button once it shows.
inline void AnswerNextModal(QMessageBox::StandardButton button, QString *textSeen = nullptr)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    // Polls every 20 ms. The timer also fires inside the event loop that a modal box runs, which
    // is how the box gets answered while its caller is blocked.
    QObject::connect(timer, &QTimer::timeout, [timer, button, textSeen] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            if (textSeen)
                *textSeen = box->text();
            if (QAbstractButton *b = box->button(button)) {
                b->click();
            } else {
                // A box without the wanted button is closed all the same, so that the blocked
                // caller can go on.
                box->done(button);
            }
        } else if (auto *dialog = qobject_cast<QDialog *>(w)) {
            // A dialog that is not a message box is rejected whatever button was asked for, and
            // textSeen stays untouched.
            dialog->reject();
        }
        // One window is answered per call. The timer is running its own slot here, so it is
        // deleted later, not at once.
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}
