#pragma once

#include "ChildWindows.h"
#include "CommandRegistry.h"
#include "UpdateCheckDialog.h"
#include "data/FormNames.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <QTimer>

class Database;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

class UpdateChecker;
struct UpdateInfo;

// The frame of the program: menu of every command, tool bar, window tabs,
// status panels. Every command goes through the one dispatcher, which checks
// the operator's right first.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Main;
    explicit MainWindow(Database &db, QWidget *parent = nullptr);
    ~MainWindow() override;

    Database &db() { return db_; }
    CommandRegistry &commands() { return commands_; }
    ChildWindows &children() { return *children_; }
    QMdiArea *mdiArea() const { return area_; }
    QToolBar *toolBar() const { return toolBar_; }

    // The start-up steps of the first show; false when the operator holds no
    // right at all (the program then ends).
    bool startUp();
    bool applyRights();
    bool isItemVisible(const QString &name) const { return visible_.contains(name); }
    QAction *menuItem(const QString &name) const { return items_.value(name); }
    QString statusPanel(int index) const;
    // What the last automatic backup did (status bar), empty before any.
    QString automaticBackupStatus() const;
    // The check of the change log at the start while it runs, and what it
    // found wrong (empty for a sound log).
    QObject *changeLogWatch() const { return changeLogWatch_; }
    QString changeLogAlarm() const { return changeLogAlarm_; }
    void refreshStatusPanels();

    // The dispatcher; a command the operator lacks shows the no-right notice.
    CommandRegistry::Result dispatch(int tag);
    // A navigation link: the item by component name, if the operator sees it.
    void runMenuItem(const QString &name);

    // Shell commands.
    void openNavigation();
    void toggleNavigation();
    void closeAllWindows();
    void minimizeAllWindows();
    void changeOperator();
    void openAccountSet();
    void showInterfaceSettings();
    void showAbout();
    void openHelp();
    void openWebSite();
    void startTool(int tag);
    void checkForUpdate(const QString &url);
    void showOverdueTips();
    UpdateCheckDialog *tipsWindow() const { return tips_; }
    bool updateCheckRunning() const;

    // Ends the run without the exit question (restart paths, no rights).
    void leaveWithoutQuestion();
    // Ends the program and starts a fresh one of the same file.
    void restartProgram();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;

private:
    void buildMenu();
    void buildToolBar();
    void buildStatusBar();
    void buildTabMenu();
    void applyFaceSettings();
    void menuItemClick(const QString &name);
    void endSession();
    void runAutomaticBackup(bool exiting);
    void watchChangeLog();
    void showUpdate(const UpdateInfo &info);

    Database &db_;
    CommandRegistry commands_;
    QMdiArea *area_ = nullptr;
    ChildWindows *children_ = nullptr;
    QToolBar *toolBar_ = nullptr;
    QLabel *panels_[4] = {};
    QLabel *backupPanel_ = nullptr;
    QHash<QString, QAction *> items_;
    QHash<QString, QMenu *> menus_;
    QSet<QString> visible_;
    QTimer timeTips_;
    QPointer<UpdateCheckDialog> tips_;
    QPointer<QObject> changeLogWatch_;
    QString changeLogAlarm_;
    UpdateChecker *updater_ = nullptr;
    bool started_ = false;
    bool leaving_ = false;
};
