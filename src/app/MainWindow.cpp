/*
 * Builds the main frame and runs it from first show to close. The constructor fills the command
 * registry and derives menus, tool bar and status panels from it and the menu catalogue; rights
 * are applied later, in the start-up queued by the first show. Menu clicks and navigation links
 * meet in menuItemClick, which handles a few shell items by name and sends the rest to dispatch by
 * tag. The item table, the set of visible names and the child window holder are shared by nearly
 * all steps. Closing asks once, then backs up, stamps the logout and closes the children.
 */
#include "MainWindow.h"

#include "AboutDialog.h"
#include "AccountSetDialogs.h"
#include "AppInfo.h"
#include "ChangeLogCommands.h"
#include "DesktopTools.h"
#include "InterfaceSettingsDialog.h"
#include "MenuRights.h"
#include "NavigationPage.h"
#include "NoticePopup.h"
#include "UpdateCheck.h"
#include "UpdateCheckDialog.h"

#include "audit/ChangeLogAccess.h"
#include "data/AppSettings.h"
#include "data/AutomaticBackup.h"
#include "data/Balances.h"
#include "data/LoginService.h"
#include "data/MenuCatalogue.h"
#include "data/Options.h"
#include "data/Rights.h"
#include "data/Session.h"
#include "framework/ui/BackgroundTaskDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QUrl>

namespace {
const QString kNavKey = NavigationPage::kFormName;
const QString kSysFace = QStringLiteral("SysFace");
const QString kTitle = QStringLiteral("提示信息");

// The work area behind the child windows, with the chosen picture.
class BackgroundArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    // The repaint is asked of the viewport, because a QMdiArea draws its background there and not
    // on the area widget itself.
    void setPicture(const QPixmap &p)
    {
        picture_ = p;
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        // The base class paints first, so the plain background colour stays when no picture is set
        // and the picture covers it otherwise.
        QMdiArea::paintEvent(e);
        if (picture_.isNull())
            return;
        QPainter p(viewport());
        // The picture is stretched to the whole viewport, so its proportions follow the window and
        // not the file.
        p.drawPixmap(viewport()->rect(), picture_);
    }

private:
    QPixmap picture_;
};

// Where a menu gets a separator before the item.
const QSet<QString> &separatorBefore()
{
    // Built once, on the first call. buildMenu looks here only for entries that have a parent, so
    // a top-level name in this set would have no effect.
    static const QSet<QString> names{
        QStringLiteral("N50"), QStringLiteral("N17"), QStringLiteral("N71"), QStringLiteral("N21"),
        QStringLiteral("N25"), QStringLiteral("N49"), QStringLiteral("N2"), QStringLiteral("N1"),
        QStringLiteral("N34"), QStringLiteral("N41"), QStringLiteral("N35"), QStringLiteral("N62"),
        QStringLiteral("N61"), QStringLiteral("N67"), QStringLiteral("N65"), QStringLiteral("N121"),
        QStringLiteral("N8"), QStringLiteral("N30")};
    return names;
}

// These entries carry a check mark. buildMenu makes them checkable, and runMenuItem must flip them
// by hand, because menuItemClick reads the mark as it stands after the click.
bool isToggle(const QString &name)
{
    return name == u"N139" || name == u"N140" || name == u"N141" || name == u"N142";
}

// Only the exact text "False" switches a setting off. An empty value, or "false" in lower case,
// counts as on.
bool settingOn(const QString &key)
{
    return AppParm::read(kSysFace, key) != u"False";
}
} // namespace

// The order matters: the menu and tool bar ask the registry which commands exist, so it is filled
// first, and the tab menu needs the tab bar that the tabbed view mode creates. Nothing here reads
// the database; that waits for startUp.
MainWindow::MainWindow(Database &db, QWidget *parent) : QMainWindow(parent), db_(db)
{
    setObjectName(kFormName);
    setWindowTitle(AppInfo::productName());
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));

    auto *area = new BackgroundArea(this);
    area->setBackground(QColor(0xdf, 0xe6, 0xee));
    area->setDocumentMode(true);
    area->setTabsClosable(true);
    area->setTabsMovable(true);
    // Kept as a plain QMdiArea pointer, but applyFaceSettings casts it back to BackgroundArea, so
    // the object stored here has to be of that class.
    area_ = area;
    setCentralWidget(area_);
    children_ = new ChildWindows(area_, this);
    ChildWindows::setCurrent(children_);

    RegisterCommands(commands_);
    buildMenu();
    buildToolBar();
    buildStatusBar();
    area_->setViewMode(QMdiArea::TabbedView);
    buildTabMenu();

    timeTips_.setObjectName(QStringLiteral("TimeTips"));
    // Fires once, two seconds after startUp starts it at its end.
    timeTips_.setSingleShot(true);
    timeTips_.setInterval(2000);
    connect(&timeTips_, &QTimer::timeout, this, &MainWindow::showOverdueTips);
    resize(1180, 760);
}

MainWindow::~MainWindow()
{
    // The global pointer is cleared only if it still refers to this window's holder, so a holder
    // set by another window in the meantime is left alone.
    if (ChildWindows::current() == children_)
        ChildWindows::setCurrent(nullptr);
    // Child windows go first: they may still reach the database.
    delete area_;
}

// Works in two passes. The first collects the names that serve as a parent; the second then knows
// whether an entry becomes a submenu or a plain action. The catalogue must list a parent before
// its children, since the holder menu is looked up and used at once.
void MainWindow::buildMenu()
{
    QSet<QString> parents;
    for (const MenuCommand &c : MenuCatalogue())
        if (!c.parent.isEmpty())
            parents.insert(c.parent);

    for (const MenuCommand &c : MenuCatalogue()) {
        QAction *action = nullptr;
        if (c.parent.isEmpty()) {
            QMenu *m = menuBar()->addMenu(c.caption);
            menus_.insert(c.name, m);
            action = m->menuAction();
        } else {
            QMenu *holder = menus_.value(c.parent);
            if (separatorBefore().contains(c.name))
                holder->addSeparator();
            if (parents.contains(c.name)) {
                QMenu *m = holder->addMenu(c.caption);
                menus_.insert(c.name, m);
                action = m->menuAction();
            } else {
                action = holder->addAction(c.caption);
                const QString name = c.name;
                // The click carries the component name and not the tag, because the toggles and
                // the interface settings are told apart by name in menuItemClick.
                connect(action, &QAction::triggered, this, [this, name] { menuItemClick(name); });
                // A command whose window is not built yet cannot be chosen.
                action->setEnabled(c.tag == 0 || commands_.contains(c.tag));
            }
        }
        action->setObjectName(c.name);
        // Only a first state: applyRights later sets the visibility of every item again from the
        // operator's rights.
        action->setVisible(!c.restricted);
        items_.insert(c.name, action);
        if (isToggle(c.name)) {
            action->setCheckable(true);
            // Starts checked, and applyFaceSettings then corrects it from the settings. setChecked
            // does not emit triggered, so no command runs here.
            action->setChecked(true);
        }
    }
    // The looked-up action is used without a test, so each name passed below must exist in the
    // catalogue.
    const auto icon = [this](const char *name, const char *file) {
        items_.value(QString::fromLatin1(name))->setIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(file))));
    };
    icon("N3", "journal");
    icon("N7", "journal");
    icon("N71", "password");
    icon("N19", "operator");
    icon("N21", "exit");
    icon("N28", "website");
    icon("N142", "nav");
}

void MainWindow::buildToolBar()
{
    toolBar_ = addToolBar(QStringLiteral("工具栏"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar_->setIconSize(QSize(28, 28));
    const auto button = [this](const QString &text, const char *icon, const QString &hint) {
        QAction *a = toolBar_->addAction(QIcon(QStringLiteral(":/icons/%1.png").arg(QLatin1String(icon))), text);
        a->setToolTip(hint);
        // The status tip reaches the first status panel through event() while the mouse is over
        // the button.
        a->setStatusTip(hint);
        return a;
    };
    connect(button(QStringLiteral("功能导航窗"), "nav", QStringLiteral("功能导航窗")), &QAction::triggered, this,
            &MainWindow::openNavigation);
    toolBar_->addSeparator();
    struct Tool { const char *text; const char *icon; const char *hint; int tag; };
    const Tool tools[] = {
        {"修改密码", "password", "修改当前操作员的密码", 16},
        {"更换操作员", "operator", "更换操作员", 17},
        {"官方网站", "website", "访问官方网站", 803},
    };
    for (const Tool &t : tools) {
        QAction *a = button(QString::fromUtf8(t.text), t.icon, QString::fromUtf8(t.hint));
        const int tag = t.tag;
        // Set once, at construction. applyRights changes menu items only, so an operator without
        // the right still sees the button and gets the notice from dispatch when clicking it.
        a->setEnabled(commands_.contains(tag));
        connect(a, &QAction::triggered, this, [this, tag] { dispatch(tag); });
    }
    toolBar_->addSeparator();
    QAction *exit = button(QStringLiteral("退出系统"), "exit", QStringLiteral("退出系统"));
    connect(exit, &QAction::triggered, this, [this] { dispatch(112); });
}

// Panel 0 shows the welcome text or the hint under the mouse; 1 to 3 show operator, date and
// account set and stay blank until refreshStatusPanels. Fixed widths keep them in place when the
// text changes.
void MainWindow::buildStatusBar()
{
    const int widths[4] = {200, 150, 120, 220};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setFixedWidth(widths[i]);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        statusBar()->addWidget(panels_[i]);
    }
    panels_[0]->setText(QStringLiteral(" 欢迎使用Kovrel财务出纳记账系统"));
    backupPanel_ = new QLabel(this);
    backupPanel_->setObjectName(QStringLiteral("AutoBackupPanel"));
    // A permanent widget sits at the right end and is not hidden by temporary status bar messages.
    statusBar()->addPermanentWidget(backupPanel_);
}

QString MainWindow::automaticBackupStatus() const
{
    return backupPanel_->text();
}

// Called at the end of the start (exiting false) and when the session ends (exiting true); the due
// check gets this flag together with the settings and the last backup time. When the setting is
// Never or no backup is due, it returns without touching the panel.
void MainWindow::runAutomaticBackup(bool exiting)
{
    const AutomaticBackupSettings s = AutomaticBackupSettings::read();
    if (s.when == AutomaticBackupSettings::When::Never)
        return;
    AutomaticBackupResult r;
    try {
        // Uses the server's clock, so the due check does not depend on how this machine's clock is
        // set.
        const QDateTime now = db_.ServerNow();
        if (!AutomaticBackupDue(s, exiting, Database::toDateTime(GetOption(db_, OptionNames::LastBackup).trimmed()), now))
            return;
        // Off the screen's thread on a connection of its own, as the manual backup.
        const std::optional<AutomaticBackupResult> done = ComputeInBackground<AutomaticBackupResult>(
            this, db_, QStringLiteral("请稍候...，系统正在自动备份帐套数据库"),
            [set = CurrentSession().DbName, &s](Database &own, TaskProgress &) { return RunAutomaticBackup(own, s, set); });
        if (!done) {
            // Cancelled by the user, who therefore knows; a cancel leaves no file.
            backupPanel_->setText(QStringLiteral(" 自动备份已取消 "));
            return;
        }
        r = *done;
    } catch (const DbError &e) {
        r.message = QStringLiteral("自动备份失败：%1").arg(e.message());
    }
    if (r.ok) {
        // The panel shows the bare file name and this machine's time; the full message goes to the
        // tool tip.
        backupPanel_->setText(QStringLiteral(" 自动备份：%1（%2） ")
                                  .arg(QFileInfo(r.file).fileName(),
                                       QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        backupPanel_->setToolTip(r.message);
        return;
    }
    // Never silent: the books may be relied on to be backed up.
    backupPanel_->setText(QStringLiteral(" 自动备份失败 "));
    backupPanel_->setToolTip(r.message);
    QMessageBox::warning(this, QStringLiteral("自动备份"), r.message);
}

// May be called again after every change of view mode, because QMdiArea creates a new tab bar each
// time it enters the tabbed view.
void MainWindow::buildTabMenu()
{
    auto *tabs = area_->findChild<QTabBar *>();
    // There is no tab bar in the sub-window view. The custom policy doubles as a mark that this
    // bar is already connected; without the test a second call would open the menu twice.
    if (!tabs || tabs->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs, &QWidget::customContextMenuRequested, this, [this, tabs](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QIcon(QStringLiteral(":/icons/nav.png")), QStringLiteral("系统功能导航窗"), this,
                       &MainWindow::openNavigation);
        menu.addAction(QStringLiteral("关闭窗口"), this, [this] {
            if (QMdiSubWindow *sub = area_->activeSubWindow())
                sub->close();
        });
        menu.addAction(QStringLiteral("关闭所有窗口"), this, [this] { dispatch(906); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("关于本系统"), this, [this] { dispatch(805); });
        menu.exec(tabs->mapToGlobal(at));
    });
}

// An index outside 0 to 3 gives an empty string.
QString MainWindow::statusPanel(int index) const
{
    return index >= 0 && index < 4 ? panels_[index]->text() : QString();
}

void MainWindow::refreshStatusPanels()
{
    const Session &s = CurrentSession();
    panels_[1]->setText(QStringLiteral("当前用户：") + s.OperatorName);
    panels_[2]->setText(db_.ServerNow().date().toString(QStringLiteral("yyyy年MM月dd日")));
    // For example, account set "Main" on database "cw01" is shown as "Main(CW01)" after the label.
    panels_[3]->setText(QStringLiteral(" 帐套名称：") + s.AccountSetName + u'(' + s.DbName.toUpper() + u')');
}

// Applies the saved look at the start. Each bar and its menu check mark are set from the same
// value, so that the next click on the item does the opposite of what is on screen.
void MainWindow::applyFaceSettings()
{
    const QString picture = AppParm::read(kSysFace, QStringLiteral("PicFile")).trimmed();
    // With an empty path or a missing file the work area keeps its plain background.
    if (!picture.isEmpty() && QFile::exists(picture))
        static_cast<BackgroundArea *>(area_)->setPicture(QPixmap(picture));
    const bool tools = settingOn(QStringLiteral("Toolbar"));
    toolBar_->setVisible(tools);
    items_.value(QStringLiteral("N139"))->setChecked(tools);
    const bool status = settingOn(QStringLiteral("Statusbar"));
    statusBar()->setVisible(status);
    items_.value(QStringLiteral("N140"))->setChecked(status);
    const bool tabs = settingOn(QStringLiteral("WinBar"));
    area_->setViewMode(tabs ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    items_.value(QStringLiteral("N141"))->setChecked(tabs);
    // The view mode set above may have created a fresh tab bar, which has no menu yet.
    buildTabMenu();
}

// Returns false for an operator with no granted names, and then leaves the menu and the visible
// set as they were.
bool MainWindow::applyRights()
{
    const QStringList granted = GrantedObjectNames(db_, CurrentSession().OperatorId);
    if (granted.isEmpty())
        return false;
    // Also the set that isItemVisible tests, so navigation links follow the same rights as the
    // menu.
    visible_ = VisibleMenuEntries(granted);
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        // Commands may have been registered since the menu was built.
        const MenuCommand *c = FindMenuCommand(it.key());
        // A desktop program this machine lacks is not offered at all.
        const std::optional<DesktopTool> tool = c ? DesktopToolOfCommand(c->tag) : std::nullopt;
        const bool installed = !tool || !FindDesktopTool(*tool).program.isEmpty();
        // A missing desktop program hides the item but does not remove its name from the visible
        // set; that set speaks of rights alone.
        it.value()->setVisible(installed && visible_.contains(it.key()));
        // Submenus and entries without a tag are skipped, as neither has a command that could be
        // looked up.
        if (c && c->tag != 0 && !menus_.contains(c->name))
            it.value()->setEnabled(commands_.contains(c->tag));
    }
    return true;
}

// Rights come before everything that depends on them: the navigation window and the overdue list
// test or use the visible set. A false result stops before the update check, the backup and the
// timer.
bool MainWindow::startUp()
{
    // Set before any work, so a show event during the start-up, or a direct call to this method,
    // does not lead to a second run.
    started_ = true;
    applyFaceSettings();
    CurrentSession().CompanyName = CompanyNameOf(db_);
    refreshStatusPanels();
    if (!applyRights())
        return false;
    if (settingOn(QStringLiteral("Nav")))
        openNavigation();
    else
        items_.value(QStringLiteral("N142"))->setChecked(false);
    // Unlike the settings read through settingOn, this one must be exactly "True", so an empty
    // value means no check.
    if (AppParm::read(kSysFace, QStringLiteral("Update")) == u"True"
        && UpdateCheckDue(AppParm::read(QStringLiteral("OtherParam"), QStringLiteral("LastUpdateDate")),
                          QDateTime::currentDateTime()))
        checkForUpdate(AppInfo::updateUrl());
    runAutomaticBackup(false);
    watchChangeLog();
    // Opens the list only if the option is on and the operator can see its menu entry, so the
    // start does not raise a no-right notice.
    if (GetOption(db_, OptionNames::OpenOverdue) == u"True" && isItemVisible(QStringLiteral("N78")))
        dispatch(309);
    timeTips_.start();
    return true;
}

// Operators without the verify right get no check at all. The watch is held in a QPointer, which
// turns null by itself once that object is destroyed.
void MainWindow::watchChangeLog()
{
    const QString operatorId = CurrentSession().OperatorId;
    if (!HasRightByName(db_, operatorId, ChangeLogRight::kVerify))
        return;
    changeLogWatch_ = WatchChangeLog(this, db_, operatorId, [this](const QString &message) {
        changeLogAlarm_ = message;
        // Shown without holding up the start; the operator reads it when it comes.
        auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("提示信息"),
                                    message + QStringLiteral("\n\n可在“系统管理—校验修改记录”中再次校验。"),
                                    QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, unlike exec(), and the box deletes itself when closed.
        box->open();
    });
}

void MainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (started_)
        return;
    // Run the start-up once the frame has painted.
    QTimer::singleShot(0, this, [this] {
        // Tested again because several show events can queue this before the first one runs, and
        // startUp can also be called directly.
        if (started_)
            return;
        bool ok = false;
        try {
            ok = startUp();
        } catch (const DbError &err) {
            QMessageBox::critical(this, kTitle, err.message());
            // A database error is not the same as having no rights: it is reported and the window
            // stays open.
            ok = true;
        }
        if (!ok) {
            QMessageBox::warning(this, kTitle, QStringLiteral("您没有任何权限，请与系统管理员联系！"));
            leaveWithoutQuestion();
        }
    });
}

// The common way in for tagged commands from menu, tool bar, tab menu and start-up. Exceptions are
// caught here because they must not travel out of a slot into the Qt event loop.
CommandRegistry::Result MainWindow::dispatch(int tag)
{
    try {
        const CommandRegistry::Result r = commands_.dispatch(tag, *this);
        if (r == CommandRegistry::Result::NoRight)
            ShowNotice(QStringLiteral("您没有使用该功能的权限，请与系统管理员联系！"), NoticeInfo);
        else if (r == CommandRegistry::Result::Absent)
            ShowNotice(QStringLiteral("该功能暂未开放！"), NoticeInfo); // reachable from navigation links only
        return r;
    } catch (const DbError &err) {
        QMessageBox::critical(this, kTitle, err.message());
    } catch (const std::exception &err) {
        QMessageBox::critical(this, kTitle, QString::fromStdString(err.what()));
    }
    // Also returned after an error was shown, so Ran means the command was tried, not that it
    // succeeded.
    return CommandRegistry::Result::Ran;
}

// For the bars and the view mode the check mark is the input: it has already changed when this
// runs. Nothing is saved here, so such a change lasts for this run only.
void MainWindow::menuItemClick(const QString &name)
{
    if (name == u"N85")
        showInterfaceSettings();
    else if (name == u"N139")
        toolBar_->setVisible(items_.value(name)->isChecked());
    else if (name == u"N140")
        statusBar()->setVisible(items_.value(name)->isChecked());
    else if (name == u"N141") {
        area_->setViewMode(items_.value(name)->isChecked() ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
        buildTabMenu();
    } else if (name == u"N142")
        toggleNavigation();
    else if (const MenuCommand *c = FindMenuCommand(name); c && c->tag != 0)
        dispatch(c->tag);
}

// Takes the text of a link, so " n78" becomes "N78" before the lookup. A name that is not in the
// catalogue is ignored without a notice.
void MainWindow::runMenuItem(const QString &name)
{
    // Links arrive with the host part lower-cased; component names are "N" + digits.
    const QString upper = name.trimmed().toUpper();
    if (!FindMenuCommand(upper))
        return;
    if (!isItemVisible(upper)) {
        ShowNotice(QStringLiteral("您没有使用该功能的权限，请与系统管理员联系！"), NoticeInfo);
        return;
    }
    // A real click flips the mark by itself, a link does not. setChecked emits toggled but not
    // triggered, so menuItemClick still runs just once, below.
    if (isToggle(upper)) {
        QAction *a = items_.value(upper);
        a->setChecked(!a->isChecked());
    }
    menuItemClick(upper);
}

void MainWindow::openNavigation()
{
    QAction *toggle = items_.value(QStringLiteral("N142"));
    QWidget *nav = children_->open(kNavKey, [this, toggle] {
        auto *page = new NavigationPage;
        connect(page, &NavigationPage::commandLink, this, &MainWindow::runMenuItem);
        // Clears the mark however the page is closed. The action is the context object, so the
        // connection ends with it if the action is destroyed first.
        connect(page, &QObject::destroyed, toggle, [toggle] { toggle->setChecked(false); });
        return page;
    }, ChildKind::Navigation);
    // Set from the result, so the menu mark is also right when the window was opened from the tool
    // bar or the tab menu.
    toggle->setChecked(nav != nullptr);
}

// Decides by whether the window is open and not by the check mark, which the click has already
// changed.
void MainWindow::toggleNavigation()
{
    if (children_->isOpen(kNavKey))
        children_->close(kNavKey);
    else
        openNavigation();
}

// The navigation window stays open, as its key is the exception.
void MainWindow::closeAllWindows()
{
    children_->closeAllExcept(kNavKey);
}

void MainWindow::minimizeAllWindows()
{
    children_->minimizeAll();
}

// Switching operator means starting a new process and closing this one; there is no second login
// inside the running window.
void MainWindow::changeOperator()
{
    if (QMessageBox::warning(this, kTitle,
                             QStringLiteral("您真的注销当前操作员（%1）吗？").arg(CurrentSession().OperatorName),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        restartProgram();
}

void MainWindow::openAccountSet()
{
    if (QMessageBox::warning(this, kTitle, QStringLiteral("打开新的帐套要关闭当前帐套，是否继续？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The program restarts only if the dialog reports success; otherwise the current account set
    // stays open.
    if (OpenAccountSetDialog(this, QStringLiteral("2")))
        restartProgram();
}

void MainWindow::showInterfaceSettings()
{
    InterfaceSettingsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        ShowNotice(QStringLiteral("系统界面参数设置下次启动生效！"), NoticeInfo);
}

void MainWindow::showAbout()
{
    AboutDialog dialog(AppInfo::productName(), this);
    dialog.exec();
}

// The help is built into the program as a Qt resource, which a browser cannot read, so it is first
// written out to a real folder.
void MainWindow::openHelp()
{
    const QString folder = ExtractShippedFolder(QStringLiteral(":/help"));
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder + QStringLiteral("/index.html"))))
        ShowNotice(QStringLiteral("无法打开帮助文件，请检查本机是否安装了网页浏览器！"), NoticeWarning);
}

void MainWindow::openWebSite()
{
    QDesktopServices::openUrl(QUrl(AppInfo::webSite()));
}

void MainWindow::startTool(int tag)
{
    // One method serves several tags. A tag that belongs to no desktop tool falls back to the
    // calculator, and the message below starts with the matching text.
    const DesktopTool tool = DesktopToolOfCommand(tag).value_or(DesktopTool::Calculator);
    QString missing = QStringLiteral("本机没有找到计算器程序！");
    if (tool == DesktopTool::TextEditor)
        missing = QStringLiteral("本机没有找到记事本程序！");
    else if (tool == DesktopTool::Solitaire)
        missing = QStringLiteral("本机没有安装纸牌游戏！");
    else if (tool == DesktopTool::FreeCell)
        missing = QStringLiteral("本机没有安装空当接龙游戏！");
    if (!StartDesktopTool(tool))
        ShowNotice(missing, NoticeWarning);
}

void MainWindow::checkForUpdate(const QString &url)
{
    // Created and connected once and then reused, so repeated checks do not show the same result
    // several times.
    if (!updater_) {
        updater_ = new UpdateChecker(this);
        connect(updater_, &UpdateChecker::newerVersion, this, &MainWindow::showUpdate);
    }
    updater_->start(QUrl(url), AppInfo::programDataFolder() + QStringLiteral("/Update.ini"),
                    AppInfo::programVersion().number());
}

// False before the first check, when no checker exists yet.
bool MainWindow::updateCheckRunning() const
{
    return updater_ && updater_->isRunning();
}

void MainWindow::showUpdate(const UpdateInfo &info)
{
    // The pointer turns null when the dialog is deleted, so the next result gets a new one.
    if (!tips_)
        tips_ = new UpdateCheckDialog(this);
    try {
        tips_->fill(info);
        tips_->show();
        tips_->raise();
    } catch (...) {
        // A dialog that failed while being filled is removed rather than left half done, and the
        // exception stays inside this slot.
        delete tips_.data();
    }
}

void MainWindow::showOverdueTips()
{
    // The method can also be called directly; stopping the timer then prevents a second notice.
    timeTips_.stop();
    try {
        if (GetOption(db_, OptionNames::RemindOverdue) != u"True")
            return;
        const OverdueTotals t = OverdueSummary(db_, db_.ServerNow().date());
        if (t.any())
            ShowNotice(OverdueNoticeText(t), NoticeInfo);
    } catch (const DbError &) {
        // A reminder that cannot be computed is no reason to disturb the start.
    }
}

void MainWindow::leaveWithoutQuestion()
{
    // Must be set before close(), because closeEvent tests it to skip both the question and
    // endSession.
    leaving_ = true;
    close();
}

void MainWindow::restartProgram()
{
    // The new process is started before this one closes, so the two run side by side for a moment.
    // It gets no arguments.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    leaveWithoutQuestion();
}

// Runs only after the operator has confirmed the exit; restarts and the no-rights path do not come
// here.
void MainWindow::endSession()
{
    // First, and apart from the log: a backup made now leaves nothing to remind of.
    runAutomaticBackup(true);
    try {
        StampLogout(db_, CurrentSession().LoginLogId);
        QString last;
        // The reminder offers the backup only where the backup command exists.
        if (commands_.contains(14) && BackupReminderDue(db_, db_.ServerNow(), &last)) {
            const auto answer = QMessageBox::information(
                this, QStringLiteral("备份帐套数据库"),
                QStringLiteral("建议您备份帐套数据库，以免在系统出现故障时进行数据库恢复，\r\n\r\n是否立即备份帐套数据库？"
                               "\r\n\r\n退出是否提示备份、备份时间间隔可在“帐套选项”中进行设置\r\n\r\n上次备份时间：")
                    + last,
                QMessageBox::Ok | QMessageBox::Cancel);
            if (answer == QMessageBox::Ok)
                dispatch(14);
        }
    } catch (...) {
        // Leaving never fails on the log or the reminder.
    }
}

void MainWindow::closeEvent(QCloseEvent *e)
{
    if (!leaving_) {
        if (QMessageBox::warning(this, kTitle, QStringLiteral("您真的要退出财务出纳记账系统吗？"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
            // An ignored event keeps the window open, with children and session untouched.
            e->ignore();
            return;
        }
        endSession();
    }
    // Set on the confirmed path too, so another close event during the shutdown neither asks nor
    // ends the session again.
    leaving_ = true;
    timeTips_.stop();
    children_->closeAllExcept(QString());
    e->accept();
    // Asks the event loop to end without waiting for the user to close other top-level windows,
    // such as the update dialog.
    QCoreApplication::quit();
}

bool MainWindow::event(QEvent *e)
{
    // Taken here instead of by QMainWindow, which would show the tip as a temporary message over
    // the panels. An empty tip, sent when the mouse leaves an item, brings the welcome text back.
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(e)->tip().trimmed();
        panels_[0]->setText(tip.isEmpty() ? QStringLiteral("  欢迎使用Kovrel财务出纳记帐系统") : QStringLiteral("  ") + tip);
        return true;
    }
    return QMainWindow::event(e);
}
