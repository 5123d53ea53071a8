/*
 * Tests the windows for staff, departments, operators and their rights, passwords and the login
 * log. SetUp logs in as admin and sets the company name; the helpers create people and find their
 * rows. A person is only a staff record until OperatorService appoints him, and the tests of
 * rights and passwords start with that step. Editors are driven from inside the runDialog hook and
 * message boxes are answered by a BoxAnswerer. After a change in a window the tests read the
 * tables, the login check or a reloaded list to see what was really stored.
 */
#include "support/WindowTest.h"

#include "accountsets/BoxAnswerer.h"
#include "app/MenuRights.h"
#include "data/LoginService.h"
#include "data/Rights.h"
#include "data/Session.h"
#include "framework/ui/CheckTreeView.h"
#include "framework/ui/ListGrid.h"
#include "staff/OperatorService.h"
#include "staff/StaffService.h"
#include "staff/ui/ChangePasswordDialog.h"
#include "staff/ui/DepartmentEditor.h"
#include "staff/ui/LoginLogWindow.h"
#include "staff/ui/OperatorRightsWindow.h"
#include "staff/ui/PasswordCheckDialog.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

class StaffWindowsTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        logInAsAdmin();
        // The staff window uses this name for the root of its department tree.
        CurrentSession().CompanyName = QStringLiteral("测试公司");
    }
    QString object(const QString &name)
    {
        return db->scalar("SELECT id FROM secuobject WHERE objectname = ?", {name}).toString();
    }
    QString person(const QString &no, const QString &name)
    {
        StaffService s(*db);
        StaffMember m = s.newStaff(s.ensureRoot(QStringLiteral("公司")), 1);
        m.userNo = no;
        m.userName = name;
        EXPECT_TRUE(s.saveStaff(m).ok());
        return m.id;
    }
    // Column 0 holds the operator number and column 1 the name. An unknown number gives nullptr,
    // and setting that as the current item would select nobody.
    QTreeWidgetItem *operatorItem(OperatorRightsWindow &w, const QString &no)
    {
        for (int i = 0; i < w.lvUser->topLevelItemCount(); ++i)
            if (w.lvUser->topLevelItem(i)->text(0) == no)
                return w.lvUser->topLevelItem(i);
        return nullptr;
    }
    QStringList listedNumbers(ListWindowBase &w)
    {
        QStringList out;
        for (int r = 0; r < w.model()->rowCount(); ++r)
            out << w.model()->value(r, QStringLiteral("user_no")).toString();
        // Sorted, so that the tests compare who is listed and not in which order.
        out.sort();
        return out;
    }
};
KOVREL_ENGINES(StaffWindowsTest);

TEST_P(StaffWindowsTest, OperatorGrantedOnlyBusinessCommandsSeesOnlyThoseMenus)
{
    const QString li = person(QStringLiteral("li"), QStringLiteral("李四"));
    OperatorService(*db).appoint(li);
    OperatorRightsWindow w(*db);
    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("admin")));
    EXPECT_FALSE(w.CheckTreeView1->isEnabled()); // admin's rights are read-only
    w.BtnSaveClick();
    // Saving while admin is selected does nothing and says nothing.
    EXPECT_TRUE(notices.isEmpty());

    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("li")));
    ASSERT_TRUE(w.CheckTreeView1->isEnabled());
    w.CheckTreeView1->setState(w.nodeOf(object(QStringLiteral("N5"))), Qt::Checked); // 业务处理 and all below
    w.BtnSaveClick();
    // Saved twice on purpose: the second save must not store the same rights again. The count
    // below would be too high if it did.
    w.BtnSaveClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:保存权限设置成功！"));
    // The expected number comes from the catalogue: N5 itself, its direct children, and the
    // children of N81 one level further down.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM secuuser WHERE user_id = ?", {li}).toInt(),
              db->scalar("SELECT count(*) FROM secuobject WHERE objectname = 'N5' OR parent_id = ? OR parent_id = ?",
                         {object(QStringLiteral("N5")), object(QStringLiteral("N81"))}).toInt());

    // A newly appointed operator can log in with an empty password.
    ASSERT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::Ok);
    const QSet<QString> visible = VisibleMenuEntries(GrantedObjectNames(*db, li));
    for (const char *shown : {"N5", "N3", "N7", "N82", "N1"})
        EXPECT_TRUE(visible.contains(QString::fromLatin1(shown))) << shown;
    for (const char *hidden : {"N4", "N17", "N6", "N40", "N9", "N16"})
        EXPECT_FALSE(visible.contains(QString::fromLatin1(hidden))) << hidden;

    // Reselecting shows what is stored; a sub-command alone keeps its grayed menu granted.
    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("admin")));
    // Going to admin and back makes the window load the ticks again, so the states below come from
    // the database.
    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("li")));
    EXPECT_EQ(w.CheckTreeView1->state(w.nodeOf(object(QStringLiteral("N3")))), Qt::Checked);
    EXPECT_EQ(w.CheckTreeView1->state(w.nodeOf(object(QStringLiteral("N6")))), Qt::Unchecked);
    w.CheckTreeView1->setState(w.nodeOf(object(QStringLiteral("N5"))), Qt::Unchecked);
    w.CheckTreeView1->setState(w.nodeOf(object(QStringLiteral("N82"))), Qt::Checked);
    // Only N82 is ticked under N81, so its parent is grayed. Grayed parents are saved as granted
    // too, which is why the names below are N5, N81 and N82: the command stays reachable through
    // its menus.
    EXPECT_EQ(w.CheckTreeView1->state(w.nodeOf(object(QStringLiteral("N81")))), Qt::PartiallyChecked);
    w.BtnSaveClick();
    QStringList names = GrantedObjectNames(*db, li);
    names.sort();
    EXPECT_EQ(names, QStringList({"N5", "N81", "N82"}));
    EXPECT_TRUE(VisibleMenuEntries(names).contains(QStringLiteral("N82")));

    w.BtnSelectAllClick();
    w.BtnSaveClick();
    EXPECT_EQ(GrantedObjectNames(*db, li).size(), db->scalar("SELECT count(*) FROM secuobject").toInt());
}

TEST_P(StaffWindowsTest, RightsWindowRemovesResetsAndLocatesOperators)
{
    BoxAnswerer boxes;
    const QString li = person(QStringLiteral("li"), QStringLiteral("李四"));
    const QString lw = person(QStringLiteral("lw"), QStringLiteral("老王"));
    OperatorService s(*db);
    s.appoint(li);
    s.appoint(lw);
    // Gives 老王 a password, so that the reset further down has something to clear.
    s.setPassword(adminId(), lw, QStringLiteral("secret"));
    db->exec("UPDATE userinfo SET isvalid = '0' WHERE id = ?", {li});
    OperatorRightsWindow w(*db);
    ASSERT_EQ(w.lvUser->topLevelItemCount(), 3);
    // The person with isvalid 0 stays in the list of operators, marked 离职 after the name.
    EXPECT_EQ(operatorItem(w, QStringLiteral("li"))->text(1), QStringLiteral("李四（离职）"));

    w.edtLocate->clear();
    w.BtnLocateClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您没有输入用户编号，请输入后再进行定位操作！")));
    w.edtLocate->setText(QStringLiteral("L"));
    w.BtnLocateClick();
    // The search ignores case and accepts the beginning of a number. Both li and lw begin with it,
    // and li is taken.
    EXPECT_EQ(w.currentUserNo(), QStringLiteral("li"));
    w.edtLocate->setText(QStringLiteral("zz"));
    w.BtnLocateClick();
    // A search without a result drops the selection of li. The save that follows therefore has no
    // user to work on and asks for one.
    EXPECT_TRUE(w.currentOperatorId().isEmpty());
    w.BtnSaveClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:请选择要授权的用户，然后执行保存操作！"));

    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("admin")));
    w.BtnDelClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("系统管理员admin为默认操作员，具有系统所有权限，不允许删除！")));
    EXPECT_EQ(w.lvUser->topLevelItemCount(), 3);

    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("lw")));
    w.BtnResetClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("操作员老王的密码已经重置为空，请登录后尽快重设密码！")));
    // After the reset the empty password is accepted in place of the one set above.
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("lw"), QString()), LoginCheck::Ok);

    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("li")));
    w.BtnDelClick();
    EXPECT_EQ(w.lvUser->topLevelItemCount(), 2);
    // Removing an operator takes away his login but not the person: the userinfo row is still
    // there.
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::NotOperator);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM userinfo WHERE id = ?", {li}).toInt(), 1);
}

TEST_P(StaffWindowsTest, RebuildingTheCatalogueKeepsGrantsAndTicks)
{
    BoxAnswerer boxes;
    const QString li = person(QStringLiteral("li"), QStringLiteral("李四"));
    OperatorService(*db).appoint(li);
    GrantRight(*db, li, object(QStringLiteral("N3")));
    // Spoils the stored caption, so that the rebuild has something visible to restore.
    db->exec("UPDATE secuobject SET objectcaption = '旧' WHERE objectname = 'N3'");
    OperatorRightsWindow w(*db);
    w.lvUser->setCurrentItem(operatorItem(w, QStringLiteral("li")));
    w.BtnInitClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:初始化权限功能成功！"));
    // The object id and its node are both looked up again after the rebuild.
    QTreeWidgetItem *n3 = w.nodeOf(object(QStringLiteral("N3")));
    ASSERT_TRUE(n3);
    EXPECT_EQ(n3->text(0), QStringLiteral("现金日记帐"));
    EXPECT_EQ(w.CheckTreeView1->state(n3), Qt::Checked);
    // GrantRight stored only this object, without the menus above it, and the rebuild neither
    // drops nor adds a right.
    EXPECT_EQ(GrantedObjectNames(*db, li), QStringList{"N3"});
}

TEST_P(StaffWindowsTest, ChangingOwnPasswordThroughTheMenuCommand)
{
    BoxAnswerer boxes;
    const QString li = person(QStringLiteral("li"), QStringLiteral("李四"));
    OperatorService(*db).appoint(li);
    // The command is given no user; it takes the operator from the session, so li is put there in
    // place of admin.
    Session &session = CurrentSession();
    session.OperatorId = li;
    session.OperatorNo = QStringLiteral("li");
    session.OperatorName = QStringLiteral("李四");

    // One entry for each press of OK. The old password is empty because li was only just
    // appointed. An entry without a notice is the one that succeeds.
    struct Step { const char *old, *fresh, *confirm, *notice; } steps[] = {
        {"bad", "n1", "n1", "2:您输入的旧密码不正确，系统不允许您修改密码。"},
        {"", "n1", "n2", "2:您两次输入的新密码不一致，请再次确认！（注意：密码区分大小写）"},
        {"", "n1", "n1", nullptr},
    };
    QString title;
    int step = 0;
    // ChangeOwnPassword does not return while its dialog is open. The timer fires inside the
    // dialog's event loop and fills in the fields from there.
    QTimer driver;
    driver.setInterval(30);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<ChangePasswordDialog *>(QApplication::activeModalWidget());
        // Skips the ticks that come before the dialog is up or while another modal window is in
        // front, and keeps step inside the array.
        if (!dlg || step >= 3)
            return;
        // Kept now, because the dialog can no longer be asked once the command has returned.
        title = dlg->windowTitle();
        const Step &s = steps[step++];
        dlg->edtOldPwd->setText(QString::fromUtf8(s.old));
        dlg->edtNewPwd->setText(QString::fromUtf8(s.fresh));
        dlg->edtConfirm->setText(QString::fromUtf8(s.confirm));
        dlg->BtnOKClick();
        if (s.notice) {
            EXPECT_EQ(notices.last(), QString::fromUtf8(s.notice));
        }
        // A refusal leaves the dialog open for the next step; success closes it.
        EXPECT_EQ(dlg->isVisible(), s.notice != nullptr);
    });
    driver.start();
    ChangeOwnPassword(nullptr, *db);
    // All three steps ran. Without this check a dialog closed early would go unnoticed.
    EXPECT_EQ(step, 3);
    EXPECT_EQ(title, QStringLiteral("修改李四（li）的登陆密码"));
    EXPECT_TRUE(boxes.saw(QStringLiteral("操作员李四的密码修改成功，请记着您的新密码！")));
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QStringLiteral("n1")), LoginCheck::Ok);
    EXPECT_EQ(CheckLogin(*db, QStringLiteral("li"), QString()), LoginCheck::WrongPassword);

    // Someone else's password: the old one is neither asked nor shown.
    ChangePasswordDialog other(*db, QStringLiteral("lw"), QStringLiteral("老王"), false);
    EXPECT_FALSE(other.edtOldPwd->isEnabled());
    EXPECT_TRUE(other.edtOldPwd->text().isEmpty());

    PasswordCheckDialog check(QStringLiteral("admin"), QStringLiteral("系统管理员"));
    EXPECT_EQ(check.lblUser->text(), QStringLiteral("系统管理员(admin)"));
    check.edtPassword->setText(QStringLiteral("  "));
    check.BtnOKClick();
    // Blanks alone count as no password, and blanks around a password are cut off: the entry with
    // a space on each side comes back as pw.
    EXPECT_TRUE(boxes.saw(QStringLiteral("请输入用户密码！")));
    check.edtPassword->setText(QStringLiteral(" pw "));
    check.BtnOKClick();
    EXPECT_EQ(check.result(), QDialog::Accepted);
    EXPECT_EQ(check.password(), QStringLiteral("pw"));
}

TEST_P(StaffWindowsTest, LoginLogWindowQueriesItsPeriod)
{
    const QDateTime now = QDateTime::currentDateTime();
    db->exec("INSERT INTO loginfo (id, log_userno, log_username, log_time) VALUES ('L1', 'admin', '系统管理员', ?)", {now});
    db->exec("INSERT INTO loginfo (id, log_userno, log_username, log_time) VALUES ('L2', 'li', '李四', ?)", {now.addDays(-2)});
    db->exec("INSERT INTO loginfo (id, log_userno, log_username, log_time) VALUES ('L3', 'li', '李四', ?)", {now.addMonths(-3)});
    LoginLogWindow w(*db);
    EXPECT_EQ(w.dtpStart->date(), QDate::currentDate().addMonths(-1));
    EXPECT_EQ(w.dtpEnd->date(), QDate::currentDate().addDays(1));
    // The default period runs from a month ago to tomorrow. It takes in L1 and L2 and leaves out
    // L3, which is three months old. The newest entry comes first.
    ASSERT_EQ(w.model()->rowCount(), 2);
    EXPECT_EQ(w.model()->keyAt(0), QStringLiteral("L1"));
    w.edtUserNo->setText(QStringLiteral("l"));
    w.dtpStart->setDate(QDate::currentDate().addYears(-1));
    w.BtnQueryClick();
    ASSERT_EQ(w.model()->rowCount(), 2);
    // The letter l finds li but not admin, and the longer period brings in L3. The rows are now L2
    // and L3.
    EXPECT_EQ(w.model()->keyAt(1), QStringLiteral("L3"));
}

TEST_P(StaffWindowsTest, DepartmentsAndStaffThroughTheWindow)
{
    BoxAnswerer boxes;
    StaffWindow w(*db);
    ASSERT_EQ(w.tvDept->topLevelItemCount(), 1);
    EXPECT_EQ(w.tvDept->topLevelItem(0)->text(0), QStringLiteral("测试公司"));
    EXPECT_TRUE(w.rootSelected());
    EXPECT_EQ(listedNumbers(w), QStringList{"admin"});

    // Two departments in a row with "连续新增", the first unchanged save refused.
    int round = 0;
    w.runDialog = [&](QDialog &d) {
        // The hook receives a plain QDialog. The cast holds because BtnAddDeptClick opens a
        // DepartmentEditor; the hook has to be replaced before a button that opens another editor
        // is clicked.
        auto &dlg = static_cast<DepartmentEditor &>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("新增部门"));
        dlg.BtnSaveClick();
        EXPECT_EQ(notices.last(), QStringLiteral("2:您没有修改数据，请修改后再保存数据！"));
        // While this box is ticked, saving keeps the editor open for the next record. It is
        // cleared before the second save, so that this one ends the dialog.
        dlg.chkContinue->setChecked(true);
        dlg.edtName->setText(QStringLiteral("销售部"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        dlg.chkContinue->setChecked(false);
        dlg.edtName->setText(QStringLiteral("财务部"));
        EXPECT_TRUE(dlg.BtnSaveClick());
        ++round;
        return int(dlg.result());
    };
    w.BtnAddDeptClick();
    EXPECT_EQ(round, 1);
    EXPECT_EQ(w.tvDept->topLevelItem(0)->childCount(), 2);
    const QString sales = db->scalar("SELECT id FROM deptinfo WHERE dept_name = '销售部'").toString();
    const QString finance = db->scalar("SELECT id FROM deptinfo WHERE dept_name = '财务部'").toString();
    // The department added last is the one selected afterwards.
    EXPECT_EQ(w.selectedDeptId(), finance);

    // A staff member whose number comes from the name; a second one with the same number is refused.
    w.selectDept(sales);
    w.runDialog = [&](QDialog &d) {
        auto &dlg = static_cast<StaffEditor &>(d);
        EXPECT_EQ(dlg.edtDept->text(), QStringLiteral("销售部"));
        dlg.edtUserName->setText(QStringLiteral("现金"));
        dlg.UserNameExit();
        EXPECT_EQ(dlg.edtUserNo->text(), QStringLiteral("xj"));
        dlg.chkLeft->setChecked(true);
        dlg.chkContinue->setChecked(true);
        EXPECT_TRUE(dlg.BtnSaveClick());
        // 徐杰 has the same initials as 现金, so the proposed number is again xj and the save is
        // refused until it is changed by hand.
        dlg.edtUserName->setText(QStringLiteral("徐杰"));
        dlg.UserNameExit();
        EXPECT_FALSE(dlg.BtnSaveClick());
        EXPECT_EQ(notices.last(), QStringLiteral("1:您填写的人员编号重复，请修改后再保存！"));
        dlg.edtUserNo->setText(QStringLiteral("xj2"));
        dlg.chkContinue->setChecked(false);
        EXPECT_TRUE(dlg.BtnSaveClick());
        return int(dlg.result());
    };
    w.BtnAddUserClick();
    EXPECT_EQ(listedNumbers(w), QStringList({"xj", "xj2"}));
    const QString xj = db->scalar("SELECT id FROM userinfo WHERE user_no = 'xj'").toString();
    // Ticking chkLeft on the first person was stored as isvalid 0. He is still listed in his
    // department.
    EXPECT_EQ(db->scalar("SELECT isvalid FROM userinfo WHERE id = ?", {xj}).toString(), QStringLiteral("0"));
    // The second person gets a tag one higher than the first, both being in the same department.
    EXPECT_EQ(db->scalar("SELECT tag FROM userinfo WHERE user_no = 'xj2'").toInt(),
              db->scalar("SELECT tag FROM userinfo WHERE id = ?", {xj}).toInt() + 1);

    // Dragging him to the finance department.
    w.dropStaffOn(xj, w.nodeOf(finance));
    // The sales department is still selected, so the person moved away disappears from the list.
    EXPECT_EQ(listedNumbers(w), QStringList{"xj2"});
    w.dropStaffOn(xj, nullptr);
    EXPECT_TRUE(boxes.saw(QStringLiteral("您没有选择目标部门，请拖动到目标部门上！")));

    // Search matches literally.
    w.edtSearch->setText(QStringLiteral("%"));
    w.BtnQueryClick();
    // No number or name contains a percent sign. As a wildcard it would have listed everyone.
    EXPECT_EQ(w.model()->rowCount(), 0);
    w.edtSearch->setText(QStringLiteral("XJ"));
    w.BtnQueryClick();
    // The two now belong to different departments, so the search is not limited to the selected
    // one; it also ignores case.
    EXPECT_EQ(listedNumbers(w), QStringList({"xj", "xj2"}));

    // The root is renamed in place; it cannot be deleted, nor can a department with children.
    w.selectDept(QString());
    // The new name has to be queued before the click, because the root is renamed through an input
    // box. No editor opens, which matters here: the hook still set expects a StaffEditor.
    boxes.inputs.push_back(QStringLiteral("新公司"));
    w.BtnEditDeptClick();
    EXPECT_EQ(w.tvDept->topLevelItem(0)->text(0), QStringLiteral("新公司"));
    EXPECT_EQ(db->scalar("SELECT dept_name FROM deptinfo WHERE parent_deptid = '0'").toString(), QStringLiteral("新公司"));
    w.BtnDelDeptClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:不允许删除根节点！"));

    // The child department is added through the service and not through the window. The deletion
    // must be refused all the same.
    StaffService s(*db);
    Department sub = s.newDepartment(sales);
    sub.name = QStringLiteral("华东区");
    ASSERT_TRUE(s.saveDepartment(sub).ok());
    w.selectDept(sales);
    w.BtnDelDeptClick();
    EXPECT_EQ(notices.last(), QStringLiteral("2:该部门还有下级部门，请先移动或删除下级部门后再删除！"));

    // Deleting the finance department leaves xj under the root's list.
    w.selectDept(finance);
    w.BtnDelDeptClick();
    EXPECT_TRUE(boxes.saw(QStringLiteral("您真的要删除财务部吗？")));
    EXPECT_FALSE(w.nodeOf(finance));
    EXPECT_TRUE(w.rootSelected());
    // The root lists everyone: xj from the deleted department as well as xj2, who is still in
    // sales.
    EXPECT_EQ(listedNumbers(w), QStringList({"admin", "xj", "xj2"}));

    // The admin row stays; an edit keeps his number locked.
    ASSERT_TRUE(w.grid()->selectKey(adminId()));
    w.BtnDelUserClick();
    EXPECT_EQ(notices.last(), QStringLiteral("1:系统管理员为系统默认用户，无法删除！"));
    w.runDialog = [&](QDialog &d) {
        auto &dlg = static_cast<StaffEditor &>(d);
        EXPECT_TRUE(dlg.edtUserNo->isReadOnly());
        EXPECT_FALSE(dlg.chkContinue->isEnabled());
        // Rejected closes the editor without saving; only its locked controls matter here.
        return int(QDialog::Rejected);
    };
    w.BtnEditUserClick();
    ASSERT_TRUE(w.grid()->selectKey(xj));
    w.BtnDelUserClick();
    // Admin was refused above, while an ordinary person is deleted and only the others remain.
    EXPECT_EQ(listedNumbers(w), QStringList({"admin", "xj2"}));
}

TEST_P(StaffWindowsTest, DepartmentDialogRefusesACycle)
{
    StaffService s(*db);
    const QString root = s.ensureRoot(QStringLiteral("公司"));
    Department a = s.newDepartment(root);
    a.name = QStringLiteral("甲");
    ASSERT_TRUE(s.saveDepartment(a).ok());
    Department b = s.newDepartment(a.id);
    b.name = QStringLiteral("乙");
    ASSERT_TRUE(s.saveDepartment(b).ok());

    DepartmentEditor dlg(*db);
    ASSERT_TRUE(dlg.openEdit(a.id));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("修改部门信息"));
    // Continuous entry makes sense only for new records, so the option is hidden when editing.
    EXPECT_TRUE(dlg.chkContinue->isHidden());
    EXPECT_EQ(dlg.cbParent->currentData().toString(), root);
    // Makes the child 乙 the parent of 甲, which would leave the two above each other in a circle,
    // cut off from the root.
    dlg.cbParent->setCurrentIndex(dlg.cbParent->findData(b.id));
    dlg.edtName->clear();
    EXPECT_FALSE(dlg.BtnSaveClick());
    // The empty name and the wrong parent are reported together in one notice, a line for each.
    EXPECT_EQ(notices.last(), QStringLiteral("2:部门名称不能为空，请填写后再保存！\n上级部门不能为当前部门的下级部门，请重新修改后再保存！"));
    // The stored parent is still the root, so the refused save wrote nothing.
    EXPECT_EQ(s.department(a.id)->parentId, root);
}
