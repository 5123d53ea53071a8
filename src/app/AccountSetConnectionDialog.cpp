/*
 * Runs three stacked pages, connection, list and create, over one AccountSetManager, which holds
 * the settings and does the database work. The constructor only builds and fills the controls;
 * start() then connects and picks the first page by mode_. One Next button serves all pages and is
 * dispatched by the current page, while showPage sets captions and visible buttons to match.
 * Database errors arrive as DbError and end as message boxes here. The dialog is accepted only
 * after a choice of account set has been stored.
 */
#include "AccountSetConnectionDialog.h"

#include "MaintenanceMessages.h"
#include "data/Session.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

namespace {
// nextOnConnection returns after showing this, before storeServerSettings, which is what the
// remark in brackets relies on.
const QString kConnectFailed = QStringLiteral("数据库连接失败，请检查您设置的参数是否正确！\r\n（您配置的参数系统未保存）");

// The wrapper has no parent yet: its layout adopts the edit and the button, and the form row it is
// added to adopts the wrapper. Zero margins keep it in line with the plain rows.
QWidget *withButton(QLineEdit *edit, QPushButton *button)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(edit);
    h->addWidget(button);
    return w;
}

// Restores the arrow when a long step ends, however it ends.
struct WaitCursor {
    // Override cursors form a stack, so each set needs exactly one restore. Declared inside a try
    // block, the object is destroyed before the catch body runs, and the error box there already
    // shows the normal cursor.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// The manager takes the stored settings before any control exists, because fillConnectionFields
// reads them from it at the end. Connecting is left to start(), so constructing the dialog raises
// no questions.
AccountSetConnectionDialog::AccountSetConnectionDialog(const QString &mode, QWidget *parent)
    : QDialog(parent), mode_(mode), manager_(ConnectionSettings::read())
{
    setWindowTitle(QStringLiteral("管理帐套及设置数据库连接参数"));
    auto *root = new QVBoxLayout(this);
    lblTitle = new QLabel;
    QFont f = lblTitle->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    lblTitle->setFont(f);
    root->addWidget(lblTitle);
    pages = new QStackedWidget;
    root->addWidget(pages, 1);

    // Connection page
    auto *conn = new QGroupBox(QStringLiteral(" 数据库服务器连接参数 "));
    auto *cf = new QFormLayout(conn);
    rbEmbedded = new QRadioButton(QStringLiteral("本机帐套（无需安装数据库，帐套文件存放在本机）"));
    rbServer = new QRadioButton(QStringLiteral("数据库服务器（PostgreSQL，多台电脑共用帐套）"));
    auto *engines = new QButtonGroup(this);
    engines->addButton(rbEmbedded);
    engines->addButton(rbServer);
    cf->addRow(rbEmbedded);
    edtFolder = new QLineEdit;
    auto *btnFolder = new QPushButton(QStringLiteral("..."));
    btnFolder->setToolTip(QStringLiteral("建议您将帐套文件存放到非系统盘，以便在机器无法启动重装系统时恢复数据库"));
    cf->addRow(QStringLiteral("帐套文件存放目录："), withButton(edtFolder, btnFolder));
    cf->addRow(rbServer);
    cbServer = new QComboBox;
    cbServer->setEditable(true);
    cbServer->addItems({QStringLiteral("127.0.0.1"), QStringLiteral("localhost")});
    cbServer->setToolTip(QStringLiteral("数据库服务器地址，可带端口，例如 192.168.1.1:5432"));
    cf->addRow(QStringLiteral("数据库服务器："), cbServer);
    edtUser = new QLineEdit;
    cf->addRow(QStringLiteral("登录用户："), edtUser);
    edtPassword = new QLineEdit;
    edtPassword->setEchoMode(QLineEdit::Password);
    cf->addRow(QStringLiteral("密码："), edtPassword);
    cbSslMode = new QComboBox;
    const QStringList sslCaptions = {QStringLiteral("不加密"), QStringLiteral("服务器要求时加密"), QStringLiteral("尽量加密（默认）"),
                                     QStringLiteral("必须加密"), QStringLiteral("必须加密并验证证书"),
                                     QStringLiteral("必须加密并验证证书和主机名")};
    // Captions and modes are matched by position, so both lists must keep the same order. A mode
    // beyond the captions gets an empty caption instead of failing. The mode itself travels as
    // item data, which typedValues reads.
    for (int i = 0; i < PgParams::sslModes().size(); ++i)
        cbSslMode->addItem(sslCaptions.value(i), PgParams::sslModes()[i]);
    cbSslMode->setToolTip(QStringLiteral("与数据库服务器之间的连接是否加密（SSL）；经过不可信的网络时请选择“必须加密并验证证书和主机名”"));
    cf->addRow(QStringLiteral("加密连接："), cbSslMode);
    pages->addWidget(conn);

    // Account-set list
    lvSets = new QTreeWidget;
    // nextOnList and BtnDeleteClick read the name from column 0 and the description from column 1;
    // a new column order must be carried into both and into reloadList.
    lvSets->setHeaderLabels({QStringLiteral("帐套名称"), QStringLiteral("帐套描述"), QStringLiteral("创建日期"),
                             QStringLiteral("帐套文件")});
    lvSets->setRootIsDecorated(false);
    lvSets->setAlternatingRowColors(true);
    lvSets->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pages->addWidget(lvSets);

    // Create page
    auto *create = new QGroupBox(QStringLiteral(" 创建并初始化帐套"));
    auto *nf = new QFormLayout(create);
    edtName = new QLineEdit;
    edtName->setMaxLength(30);
    // The lower bound of 0 lets the user empty the field while typing; whether the name is
    // acceptable is settled by checkNewSet when creation starts.
    edtName->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]{0,30}")), edtName));
    edtName->setPlaceholderText(QStringLiteral("仅支持字母和数字"));
    nf->addRow(QStringLiteral("帐套名称："), edtName);
    edtDesc = new QLineEdit;
    edtDesc->setMaxLength(100);
    edtDesc->setPlaceholderText(QStringLiteral("帐套描述，不超过50个汉字"));
    nf->addRow(QStringLiteral("帐套描述："), edtDesc);
    edtTemplate = new QLineEdit;
    auto *btnTemplate = new QPushButton(QStringLiteral("..."));
    nf->addRow(QStringLiteral("帐套模板文件："), withButton(edtTemplate, btnTemplate));
    edtSetFolder = new QLineEdit;
    edtSetFolder->setReadOnly(true);
    nf->addRow(QStringLiteral("帐套文件存放目录："), edtSetFolder);
    lblStatus = new QLabel(QStringLiteral("提示：点击“开始创建”按钮执行初始化，大概需要几分钟的时间，请稍候..."));
    lblStatus->setWordWrap(true);
    nf->addRow(lblStatus);
    pages->addWidget(create);

    auto *buttons = new QHBoxLayout;
    btnPassword = new QPushButton(QStringLiteral("修改登录用户密码"));
    btnBack = new QPushButton(QStringLiteral("上一步"));
    btnCreate = new QPushButton(QStringLiteral("创建帐套"));
    btnDelete = new QPushButton(QStringLiteral("删除帐套"));
    btnNext = new QPushButton(QStringLiteral("下一步"));
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    // Enter in a text field thus acts as Next on whichever page is showing.
    btnNext->setDefault(true);
    buttons->addWidget(btnPassword);
    buttons->addStretch();
    for (QPushButton *b : {btnBack, btnCreate, btnDelete, btnNext, btnClose})
        buttons->addWidget(b);
    root->addLayout(buttons);

    connect(btnNext, &QPushButton::clicked, this, &AccountSetConnectionDialog::BtnNextClick);
    connect(btnPassword, &QPushButton::clicked, this, &AccountSetConnectionDialog::BtnPasswordClick);
    connect(btnCreate, &QPushButton::clicked, this, &AccountSetConnectionDialog::BtnCreateClick);
    connect(btnBack, &QPushButton::clicked, this, &AccountSetConnectionDialog::BtnBackClick);
    connect(btnDelete, &QPushButton::clicked, this, &AccountSetConnectionDialog::BtnDeleteClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // The two radio buttons exclude each other, so watching one of them catches a change in either
    // direction. engineChanged uses pages and btnPassword, so both must exist before this signal
    // can fire.
    connect(rbEmbedded, &QRadioButton::toggled, this, &AccountSetConnectionDialog::engineChanged);
    // A double click takes the same path as the button: the list page is current then, so it ends
    // in nextOnList.
    connect(lvSets, &QTreeWidget::itemDoubleClicked, this, [this] { BtnNextClick(); });
    connect(btnFolder, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择帐套文件保存路径"), edtFolder->text());
        // A cancelled picker returns an empty string, and the folder already entered stays.
        if (!d.isEmpty())
            edtFolder->setText(QDir::toNativeSeparators(d));
    });
    connect(btnTemplate, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("选择数据库模板文件"),
                                                       QFileInfo(AccountSetManager::DefaultTemplateFile()).absolutePath(),
                                                       QStringLiteral("备份文件(*.zbk)"));
        if (!f.isEmpty())
            edtTemplate->setText(QDir::toNativeSeparators(f));
    });

    if (mode_ == u"2")
        setWindowTitle(QStringLiteral("打开帐套"));
    else if (mode_ == u"1")
        setWindowTitle(QStringLiteral("创建帐套"));
    // This comes after all controls are built, since it sets the radio buttons and so may run
    // engineChanged.
    fillConnectionFields();
    resize(620, 400);
    // The size is the larger of hint and minimum in each direction: a hint of 580 x 430 gives 620
    // x 430.
    setFixedSize(sizeHint().expandedTo(QSize(620, 400)));
}

void AccountSetConnectionDialog::fillConnectionFields()
{
    const ConnectionSettings &s = manager_.settings();
    (s.engine == Engine::Server ? rbServer : rbEmbedded)->setChecked(true);
    edtFolder->setText(QDir::toNativeSeparators(s.dataFolder));
    cbServer->setCurrentText(s.server.isEmpty() ? QStringLiteral("127.0.0.1") : s.server);
    edtUser->setText(s.user.isEmpty() ? QStringLiteral("postgres") : s.user);
    // The stored password is not shown. typedValues passes on what this field holds, so connecting
    // from this page uses the password typed here.
    edtPassword->clear();
    cbSslMode->setCurrentIndex(qMax(0, cbSslMode->findData(s.sslMode)));
    // The explicit call is needed because toggled fires only on a change: with a server engine
    // stored, rbEmbedded was never checked, stays unchecked and sends nothing, and the fields
    // would keep their initial enabled state.
    engineChanged();
}

void AccountSetConnectionDialog::engineChanged()
{
    const bool server = rbServer->isChecked();
    edtFolder->setEnabled(!server);
    cbServer->setEnabled(server);
    edtUser->setEnabled(server);
    edtPassword->setEnabled(server);
    cbSslMode->setEnabled(server);
    // The password button belongs to a server on the connection page only; showPage applies the
    // same condition, and the two must stay in step.
    btnPassword->setVisible(server && pages->currentIndex() == ConnectionPage);
}

// Starts from a copy of the manager's settings, so values without a field here, such as dbName,
// are kept. The fields of both engines are read, including the disabled ones, so switching engine
// does not lose the other side's values. Only the password is left untrimmed, as spaces may be
// part of it.
ConnectionSettings AccountSetConnectionDialog::typedValues() const
{
    ConnectionSettings c = manager_.settings();
    c.engine = rbServer->isChecked() ? Engine::Server : Engine::Embedded;
    c.dataFolder = QDir::fromNativeSeparators(edtFolder->text().trimmed());
    c.server = cbServer->currentText().trimmed();
    c.user = edtUser->text().trimmed();
    c.password = edtPassword->text();
    c.sslMode = cbSslMode->currentData().toString();
    return c;
}

void AccountSetConnectionDialog::start()
{
    try {
        WaitCursor wait;
        manager_.connect(manager_.settings());
    } catch (const DbError &e) {
        Warn(this, QStringLiteral("数据库连接失败，请检查数据库服务器是否已启动以及连接参数是否正确！\r\n\r\n") + e.message());
        // The mode is changed for the rest of the dialog's life. Had it stayed "1",
        // nextOnConnection would connect and then not move on to the list page.
        mode_ = QStringLiteral("3");
        showPage(ConnectionPage);
        return;
    }
    if (mode_ == u"1")
        BtnCreateClick();
    else if (mode_ == u"3")
        showPage(ConnectionPage);
    else
        showPage(ListPage);
    // The list is filled even when another page is showing, because its row count decides whether
    // automatic creation is offered.
    reloadList(manager_.settings().dbName);
    if (lvSets->topLevelItemCount() == 0)
        offerAutomaticCreation();
}

// Every page change should go through here, since the caption and visibility of the shared buttons
// depend on page and mode together. In mode "2" the list page loses Create, Delete and Back,
// leaving choosing and closing.
void AccountSetConnectionDialog::showPage(Page page)
{
    pages->setCurrentIndex(page);
    const bool chooseOnly = mode_ == u"2";
    btnPassword->setVisible(page == ConnectionPage && rbServer->isChecked());
    btnDelete->setVisible(page == ListPage && !chooseOnly);
    btnCreate->setVisible(page == ListPage && !chooseOnly);
    switch (page) {
    case ConnectionPage:
        lblTitle->setText(QStringLiteral("设置数据库服务器连接参数"));
        btnNext->setText(QStringLiteral("下一步"));
        btnBack->setVisible(false);
        break;
    case ListPage:
        lblTitle->setText(chooseOnly ? QStringLiteral("请选择帐套") : QStringLiteral("选择帐套（可实现不同的帐套切换）"));
        btnNext->setText(QStringLiteral("选择帐套"));
        btnBack->setText(QStringLiteral("服务器设置"));
        btnBack->setVisible(!chooseOnly);
        break;
    case CreatePage:
        lblTitle->setText(QStringLiteral("创建帐套"));
        btnNext->setText(QStringLiteral("开始创建"));
        btnBack->setText(QStringLiteral("上一步"));
        // Mode "1" opens straight on this page, so there is no earlier page to return to.
        btnBack->setVisible(mode_ != u"1");
        break;
    }
}

// Selects the set named by the argument, ignoring case, and otherwise the first row; with no name
// given, as after a deletion, the first row is taken. The rows are cleared before the query, so a
// failed query leaves an empty list and not an outdated one.
void AccountSetConnectionDialog::reloadList(const QString &select)
{
    lvSets->clear();
    QList<AccountSetEntry> entries;
    try {
        entries = manager_.list();
    } catch (const DbError &e) {
        Fail(this, e.message());
    }
    for (const AccountSetEntry &e : entries) {
        // Constructing the item with the tree as parent appends the row and gives the tree
        // ownership.
        auto *item = new QTreeWidgetItem(lvSets, {e.dbName, e.corpName,
                                                  e.createDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), e.fileName});
        if (e.dbName.compare(select, Qt::CaseInsensitive) == 0)
            lvSets->setCurrentItem(item);
    }
    if (!lvSets->currentItem() && lvSets->topLevelItemCount() > 0)
        lvSets->setCurrentItem(lvSets->topLevelItem(0));
}

void AccountSetConnectionDialog::offerAutomaticCreation()
{
    if (!Ask(this,
             QStringLiteral("系统检测到您还没有创建过帐套数据库，是否让系统自动为您创建一个帐套？\r\n\r\n"
                            "点“是”按钮，系统开始自动创建帐套（大概需要1分钟左右）"),
             QStringLiteral("是否创建测试帐套？")))
        return;
    QString name;
    try {
        WaitCursor wait;
        name = manager_.createDefaultSet();
    } catch (const DbError &e) {
        // This case is recognised by its exact text, so the wording must match the message thrown;
        // if either side changes, the error falls into the general branch below.
        if (e.message() == u"帐套模板文件不存在，请与我们联系！")
            Warn(this, e.message());
        else
            Fail(this, QStringLiteral("系统自动创建帐套失败，请自行手动创建帐套！\r\n\r\n") + e.message());
        return;
    }
    // The new set is just selected in the list; the user still confirms it with Next, and
    // nextOnList stores the choice.
    reloadList(name);
    Inform(this, QStringLiteral("系统已为您创建了一个默认帐套，您可选择该帐套登录系统！"));
}

// Checks only the fields of the selected engine and puts the focus on the first empty one, so
// callers simply return on false. An empty server password is let through for the server to judge.
bool AccountSetConnectionDialog::checkServerFields(bool passwordChange)
{
    if (!rbServer->isChecked()) {
        if (edtFolder->text().trimmed().isEmpty()) {
            Warn(this, QStringLiteral("请选择帐套文件存放目录！"));
            edtFolder->setFocus();
            return false;
        }
        return true;
    }
    Q_UNUSED(passwordChange);
    if (cbServer->currentText().trimmed().isEmpty()) {
        Warn(this, QStringLiteral("请输入数据库服务器所在机器ip地址，形式为“192.168.1.1”，如果数据库安装在本机，请直接输入为“127.0.0.1”即可！"));
        cbServer->setFocus();
        return false;
    }
    if (edtUser->text().trimmed().isEmpty()) {
        Warn(this, QStringLiteral("请输入数据库登录用户名，否则系统无法连接数据库！"));
        edtUser->setFocus();
        return false;
    }
    return true;
}

void AccountSetConnectionDialog::BtnNextClick()
{
    // The page index is compared with the Page enum, so the enumerators must follow the order in
    // which the constructor added the pages.
    switch (pages->currentIndex()) {
    case ConnectionPage: nextOnConnection(); break;
    case ListPage: nextOnList(); break;
    case CreatePage: nextOnCreate(); break;
    }
}

void AccountSetConnectionDialog::nextOnConnection()
{
    if (!checkServerFields(false))
        return;
    try {
        WaitCursor wait;
        manager_.connect(typedValues());
    } catch (const DbError &) {
        Warn(this, kConnectFailed);
        return;
    }
    // Storing comes after a successful connect, so settings that could not connect are not written
    // from here.
    manager_.storeServerSettings();
    if (mode_ != u"1")
        showPage(ListPage);
    reloadList(manager_.settings().dbName);
    if (lvSets->topLevelItemCount() == 0)
        offerAutomaticCreation();
}

void AccountSetConnectionDialog::nextOnList()
{
    QTreeWidgetItem *item = lvSets->currentItem();
    if (!item) {
        Warn(this, QStringLiteral("您没有选择帐套，请选择帐套后再保存设置！如果没有帐套请创建帐套。"));
        return;
    }
    // accept() makes exec() return Accepted, which the opener reports as success, so the choice
    // has to be stored before it.
    manager_.storeChoice(item->text(0), item->text(1));
    Inform(this, QStringLiteral("系统连接参数保存成功！"));
    accept();
}

void AccountSetConnectionDialog::nextOnCreate()
{
    const QString name = edtName->text().trimmed();
    const QString desc = edtDesc->text().trimmed();
    const QString tpl = QDir::fromNativeSeparators(edtTemplate->text().trimmed());
    // Receives the position of the refused field: 0 is the name, 1 the description, anything else
    // the template. Starting at 0 sends the focus to the name if no position is set.
    int field = 0;
    const QString refusal = manager_.checkNewSet(name, desc, tpl, &field);
    if (!refusal.isEmpty()) {
        Warn(this, refusal);
        (field == 0 ? edtName : field == 1 ? edtDesc : edtTemplate)->setFocus();
        return;
    }
    try {
        WaitCursor wait;
        manager_.createFromTemplate(name, desc, tpl);
    } catch (const DbError &e) {
        lblStatus->setText(QStringLiteral("提示信息：初始化帐套过程中出现错误"));
        Fail(this, e.message());
        return;
    }
    lblStatus->setText(QStringLiteral("提示信息：帐套初始化配置成功！"));
    // Reached only when creation succeeded; on an error the method has returned, the earlier
    // choice stands and the dialog stays open for another try.
    manager_.storeChoice(name, desc);
    Inform(this, QStringLiteral("帐套初始化配置成功！系统默认将连接该帐套"));
    accept();
}

// Connects with the typed values first, since the change is made through the manager's connection.
// The connection settings are not stored here; that happens when the user goes on with Next.
void AccountSetConnectionDialog::BtnPasswordClick()
{
    if (!checkServerFields(true))
        return;
    try {
        WaitCursor wait;
        manager_.connect(typedValues());
    } catch (const DbError &) {
        Warn(this, QStringLiteral("数据库连接失败，请检查您设置的参数是否正确！（您配置的参数系统未保存）"));
        return;
    }
    bool ok = false;
    const QString pwd = QInputDialog::getText(this, QStringLiteral("修改登录用户密码"),
                                              QStringLiteral("请输入新的数据库登录用户密码："), QLineEdit::Password,
                                              QString(), &ok);
    // Cancel leaves silently, while an empty or blank entry that was confirmed gets a warning.
    if (!ok)
        return;
    if (pwd.trimmed().isEmpty()) {
        Warn(this, QStringLiteral("您输入的数据库登录用户密码为空，请重新输入！"));
        return;
    }
    try {
        manager_.changeServerPassword(pwd.trimmed());
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    // The field takes the same trimmed text that was sent to the server, so the next connect from
    // this page uses the new password.
    edtPassword->setText(pwd.trimmed());
    Inform(this, QStringLiteral("数据库登录用户密码修改成功！"));
}

// Serves both the Create button and start() in mode "1". The template path is reset at each visit,
// but a name already typed survives going back and returning.
void AccountSetConnectionDialog::BtnCreateClick()
{
    showPage(CreatePage);
    edtTemplate->setText(QDir::toNativeSeparators(AccountSetManager::DefaultTemplateFile()));
    const bool server = manager_.isServer();
    // For a server the read-only field shows its address, as the local folder does not apply.
    edtSetFolder->setText(server ? manager_.settings().server : QDir::toNativeSeparators(manager_.settings().dataFolder));
    // A name no set has yet: the default one is usually the set in use.
    if (edtName->text().isEmpty()) {
        try {
            edtName->setText(manager_.automaticName());
        } catch (const DbError &) {
            // If the search for an unused name fails, the default name is filled in, so the page
            // remains usable.
            edtName->setText(manager_.defaultName());
        }
    }
    edtName->setFocus();
}

void AccountSetConnectionDialog::BtnBackClick()
{
    if (pages->currentIndex() == ListPage) {
        showPage(ConnectionPage);
    } else if (pages->currentIndex() == CreatePage) {
        showPage(ListPage);
        // The list is read again on return and the set in the current settings is selected once
        // more.
        reloadList(manager_.settings().dbName);
    }
}

void AccountSetConnectionDialog::BtnDeleteClick()
{
    QTreeWidgetItem *item = lvSets->currentItem();
    if (!item) {
        Warn(this, QStringLiteral("您没有选择帐套，请选择您要删除的帐套后，再执行删除操作！"));
        return;
    }
    // The strings are copied now because reloadList at the end destroys the item, and the name is
    // still needed after it.
    const QString name = item->text(0);
    // The two-argument form replaces both marks in one pass, so a description containing %2 is
    // left as it is. Description 测试 and name ZT01 give 【测试(ZT01)】.
    const QString label = QStringLiteral("【%1(%2)】").arg(item->text(1), name);
    if (!Ask(this, QStringLiteral("您真的要删除帐套 %1 吗？\r\n\r\n请注意：\r\n\r\n1、删除帐套后将无法恢复，请慎重操作\r\n\r\n"
                                  "2、删除帐套只有系统管理员才能操作\r\n\r\n3、删除时需输入系统管理员密码").arg(label)))
        return;
    try {
        // The administrator's password is checked only when the set still exists; a listed set
        // that is gone goes straight to deleteSet.
        if (manager_.setExists(name)) {
            bool ok = false;
            const QString pwd = QInputDialog::getText(this, QStringLiteral("系统管理员"),
                                                      QStringLiteral("请输入帐套 %1 的系统管理员(admin)密码：").arg(label),
                                                      QLineEdit::Password, QString(), &ok);
            if (!ok || pwd.isEmpty()) {
                Inform(this, QStringLiteral("您没有输入的帐套 %1 的系统管理员(admin)密码，无法删除帐套！").arg(label));
                return;
            }
            if (!manager_.adminPasswordMatches(name, pwd)) {
                Warn(this, QStringLiteral("您输入的帐套 %1 的系统管理员(admin)密码不正确，无法删除帐套！").arg(label));
                return;
            }
        }
        // The wait cursor starts only after the password prompt, so the user is not asked for
        // input under an hourglass.
        WaitCursor wait;
        manager_.deleteSet(name);
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    Inform(this, QStringLiteral("帐套 %1 已成功删除！").arg(label));
    reloadList();
    // CurrentSession names the set the program is working with, which may differ from the row
    // selected; names are compared without regard to case, as in reloadList.
    if (name.compare(CurrentSession().DbName, Qt::CaseInsensitive) == 0)
        Warn(this, QStringLiteral("您删除的是当前正在使用的帐套，请重新选择默认帐套！"));
}
