/*
 * Builds a three-tab dialog, fills it from several stores and writes the edited values back. The
 * company record and set options live in the database, the automatic backup settings belong to
 * this computer, and the description comes from the registry of account sets or the running
 * session. The constructor creates the widgets, connects them and calls load() last;
 * BtnSaveClick() gathers the values, checks them and saves the database part first, so the other
 * stores are touched only after that was accepted. company_ and description_ carry the loaded
 * state over to the save.
 */
#include "AccountSetOptionsDialog.h"

#include "DialogRows.h"
#include "MaintenanceMessages.h"
#include "data/AutomaticBackup.h"
#include "data/AccountSetManager.h"
#include "data/Session.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace MaintenanceMessages;

namespace {
// An invalid time becomes an empty string, so a date the store could not supply leaves its label
// blank.
QString moment(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}
} // namespace

AccountSetOptionsDialog::AccountSetOptionsDialog(Database &db, QWidget *parent) : QDialog(parent), db_(db)
{
    setWindowTitle(QStringLiteral("帐套选项设置"));
    auto *root = new QVBoxLayout(this);
    tabs = new QTabWidget;
    root->addWidget(tabs);

    auto *basic = new QWidget;
    auto *bf = new QFormLayout(basic);
    edtCompany = new QLineEdit;
    edtAddress = new QLineEdit;
    edtTelephone = new QLineEdit;
    edtPostCode = new QLineEdit;
    edtFax = new QLineEdit;
    edtTaxNo = new QLineEdit;
    edtEmail = new QLineEdit;
    edtBank = new QLineEdit;
    edtBankNo = new QLineEdit;
    bf->addRow(QStringLiteral("使用单位："), edtCompany);
    bf->addRow(QStringLiteral("单位地址："), edtAddress);
    bf->addRow(QStringLiteral("联系电话："), edtTelephone);
    bf->addRow(QStringLiteral("邮政编码："), edtPostCode);
    bf->addRow(QStringLiteral("传真号码："), edtFax);
    bf->addRow(QStringLiteral("税务登记号："), edtTaxNo);
    bf->addRow(QStringLiteral("电子邮件："), edtEmail);
    bf->addRow(QStringLiteral("开户银行："), edtBank);
    bf->addRow(QStringLiteral("帐号："), edtBankNo);
    tabs->addTab(basic, QStringLiteral("  基本配置  "));

    auto *info = new QWidget;
    auto *inf = new QFormLayout(info);
    lblName = new QLabel;
    lblFile = new QLabel;
    // The path can be long: wrapping lets it run over several lines, and selection by mouse lets
    // the user copy it.
    lblFile->setWordWrap(true);
    lblFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblSize = new QLabel;
    lblCreated = new QLabel;
    lblModified = new QLabel;
    lblAccessed = new QLabel;
    edtDesc = new QLineEdit;
    // Qt cuts longer text to 100 characters, whether it is typed or set from code.
    edtDesc->setMaxLength(100);
    inf->addRow(QStringLiteral("帐套名称："), lblName);
    inf->addRow(QStringLiteral("帐套文件："), lblFile);
    inf->addRow(QStringLiteral("帐套大小："), lblSize);
    inf->addRow(QStringLiteral("创建日期："), lblCreated);
    inf->addRow(QStringLiteral("帐套修改日期："), lblModified);
    inf->addRow(QStringLiteral("最后访问日期："), lblAccessed);
    inf->addRow(QStringLiteral("帐套描述："), edtDesc);
    tabs->addTab(info, QStringLiteral("  帐套信息  "));

    auto *opts = new QWidget;
    auto *ov = new QVBoxLayout(opts);
    chkRemindBackup = new QCheckBox(QStringLiteral("退出系统时，提示备份数据"));
    ov->addWidget(chkRemindBackup);
    auto *interval = new QHBoxLayout;
    interval->addWidget(new QLabel(QStringLiteral("如需提示备份，每隔")));
    edtInterval = new QLineEdit;
    // Accepts nothing up to four digits: "" and "30" pass, while "-1" and "12345" cannot be typed.
    // An empty field is therefore possible and reaches the save as an empty string. The input owns
    // the validator and frees it.
    edtInterval->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edtInterval));
    edtInterval->setMaximumWidth(60);
    interval->addWidget(edtInterval);
    interval->addWidget(new QLabel(QStringLiteral("天提示备份一次")));
    interval->addStretch();
    ov->addLayout(interval);
    lblLastBackup = new QLabel;
    ov->addWidget(lblLastBackup);
    auto *automatic = new QGroupBox(QStringLiteral(" 自动备份（只影响本机） "));
    auto *av = new QVBoxLayout(automatic);
    auto *whenRow = new QHBoxLayout;
    whenRow->addWidget(new QLabel(QStringLiteral("自动备份：")));
    cbAutoBackup = new QComboBox;
    // The order of these entries must match the values of AutomaticBackupSettings::When, because
    // load() and BtnSaveClick() cast between index and enum. The handler connected below also
    // relies on index 0 being the choice without automatic backup.
    cbAutoBackup->addItems({QStringLiteral("不自动备份"), QStringLiteral("退出系统时备份"), QStringLiteral("每天备份一次")});
    whenRow->addWidget(cbAutoBackup);
    whenRow->addWidget(new QLabel(QStringLiteral("保留最近")));
    spnAutoBackupKeep = new QSpinBox;
    // The lower bound of 1 means the count can never ask for no backup to be kept.
    spnAutoBackupKeep->setRange(1, 999);
    whenRow->addWidget(spnAutoBackupKeep);
    whenRow->addWidget(new QLabel(QStringLiteral("份")));
    whenRow->addStretch();
    av->addLayout(whenRow);
    const PathRow folder = AddPathRow(av, QStringLiteral("备份到："));
    edtAutoBackupFolder = folder.edit;
    BrowseForFolder(this, folder, QStringLiteral("请设置自动备份文件保存路径"));
    ov->addWidget(automatic);
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("每期结帐日期：")));
    rbMonth = new QRadioButton(QStringLiteral("按自然月结算（即每月最后一天结帐）"));
    rbDay = new QRadioButton(QStringLiteral("每月"));
    // A button group is exclusive by default: checking one button clears the other, so load() only
    // has to check the right one.
    auto *periodGroup = new QButtonGroup(this);
    periodGroup->addButton(rbMonth);
    periodGroup->addButton(rbDay);
    cbDay = new QComboBox;
    // The index of an entry is its day minus one: index 0 is day 1 and index 29 is day 30. load()
    // and BtnSaveClick() convert with that offset, so no entry may be put in front of these.
    for (int d = 1; d <= 30; ++d)
        cbDay->addItem(QString::number(d));
    period->addWidget(rbMonth);
    period->addWidget(rbDay);
    period->addWidget(cbDay);
    period->addWidget(new QLabel(QStringLiteral("号")));
    period->addStretch();
    ov->addLayout(period);
    chkVoucherSubject = new QCheckBox(QStringLiteral("录入凭证时，启用辅助科目(如手续费等)"));
    chkRemindOverdue = new QCheckBox(QStringLiteral("启动时提示超期应收款和应付款"));
    chkOpenOverdue = new QCheckBox(QStringLiteral("系统启动默认打开超期应收应付款窗口"));
    ov->addWidget(chkVoucherSubject);
    ov->addWidget(chkRemindOverdue);
    ov->addWidget(chkOpenOverdue);
    auto *loan = new QHBoxLayout;
    loan->addWidget(new QLabel(QStringLiteral("个人借款还款记账方式：")));
    cbLoan = new QComboBox;
    // The entries are the very texts that are stored: load() selects by text and the save reads
    // the current text. Changing the wording of these constants would leave values already stored
    // without a matching entry.
    cbLoan->addItems({kLoanNotBooked, kLoanBooked});
    loan->addWidget(cbLoan);
    auto *example = new QPushButton(QStringLiteral("查看两种还款记账方式的不同"));
    loan->addWidget(example);
    loan->addStretch();
    ov->addLayout(loan);
    ov->addStretch();
    tabs->addTab(opts, QStringLiteral("  账套选项  "));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("保存(&S)"));
    btnSave->setDefault(true); // Enter on the last input saves
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    root->addLayout(buttons);

    // These connections keep dependent inputs in step with the user's choice. A toggled signal
    // comes only on a change, so load() also sets the enabled states itself for the case where the
    // loaded value equals the widget's initial one.
    connect(chkRemindBackup, &QCheckBox::toggled, edtInterval, &QWidget::setEnabled);
    connect(rbDay, &QRadioButton::toggled, cbDay, &QWidget::setEnabled);
    connect(cbAutoBackup, &QComboBox::currentIndexChanged, this, [this](int i) {
        edtAutoBackupFolder->setEnabled(i != 0);
        spnAutoBackupKeep->setEnabled(i != 0);
    });
    connect(example, &QPushButton::clicked, this, &AccountSetOptionsDialog::showExample);
    connect(btnSave, &QPushButton::clicked, this, &AccountSetOptionsDialog::BtnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Must stay last, since it writes to widgets from all three tabs.
    load();
}

// Reads every store into the widgets. Trouble with the registry or with the file details is
// handled here and the dialog still opens; a DbError from reading the company or the options is
// not caught and would leave the constructor.
void AccountSetOptionsDialog::load()
{
    // The whole record is kept as the base for the save, which replaces just the name, address and
    // telephone.
    company_ = LoadCompany(db_);
    edtCompany->setText(company_.name);
    edtAddress->setText(company_.address);
    edtTelephone->setText(company_.telephone);
    const AccountSetOptionValues o = LoadAccountSetOptions(db_);
    edtFax->setText(o.fax);
    edtTaxNo->setText(o.taxNo);
    edtEmail->setText(o.email);
    edtBank->setText(o.bank);
    edtBankNo->setText(o.bankNo);
    edtPostCode->setText(o.postCode);
    chkRemindBackup->setChecked(o.remindBackup);
    edtInterval->setText(o.backupInterval);
    edtInterval->setEnabled(o.remindBackup);
    lblLastBackup->setText(QStringLiteral("上次备份时间：") + o.lastBackup);
    (o.periodEndDay == 0 ? rbMonth : rbDay)->setChecked(true);
    // A stored 0 stands for the natural month, other values for the day itself. Day 25 selects
    // index 24; 0 would give -1, so it is raised to 0 and the disabled box shows day 1.
    cbDay->setCurrentIndex(std::max(0, o.periodEndDay - 1));
    cbDay->setEnabled(o.periodEndDay != 0);
    chkVoucherSubject->setChecked(o.voucherSubject);
    chkRemindOverdue->setChecked(o.remindOverdue);
    chkOpenOverdue->setChecked(o.openOverdue);
    cbLoan->setCurrentText(o.loanBooking);
    const AutomaticBackupSettings automatic = AutomaticBackupSettings::read();
    cbAutoBackup->setCurrentIndex(int(automatic.when));
    // Shown with the platform's separators; the save turns them back into forward slashes.
    edtAutoBackupFolder->setText(QDir::toNativeSeparators(automatic.folder));
    spnAutoBackupKeep->setValue(automatic.keep);
    edtAutoBackupFolder->setEnabled(automatic.when != AutomaticBackupSettings::When::Never);
    spnAutoBackupKeep->setEnabled(automatic.when != AutomaticBackupSettings::When::Never);

    const ConnectionSettings settings = ConnectionSettings::read();
    // The set that is open counts, with the configured one as the fallback when the session has no
    // name. Upper case is for display only: the lookups below use the name as it stands.
    const QString name = CurrentSession().DbName.isEmpty() ? settings.dbName : CurrentSession().DbName;
    lblName->setText(name.toUpper());
    // The session's own set's description, from its registry row: the
    // settings may already name a set made later in this session.
    description_ = CurrentSession().AccountSetName;
    // An empty description from the registry does not replace the session's name, so the field
    // shows the same text whether the registry has nothing to say or cannot be reached.
    try {
        AccountSetManager manager(settings);
        manager.connect(settings);
        if (const QString registered = manager.descriptionOf(name); !registered.isEmpty())
            description_ = registered;
    } catch (const DbError &) {
        // the registry is out of reach: the session's own name stands
    }
    edtDesc->setText(description_);
    // Separate from the registry lookup, so that a failure in one does not skip the other. When
    // the file details cannot be read, the message takes the place of the path and the size and
    // date labels stay empty.
    try {
        const AccountSetFileInfo f = settings.store()->fileInfo(name);
        lblFile->setText(f.path);
        // A negative size means it is not known, and the label stays empty. Otherwise the size is
        // rounded up to whole kilobytes: 1 byte gives 1KB, 2048 bytes give 2KB and 1048577 bytes
        // give 1,025KB, with English digit grouping.
        if (f.bytes >= 0)
            lblSize->setText(QLocale(QLocale::English).toString((f.bytes + 1023) / 1024) + QStringLiteral("KB"));
        lblCreated->setText(moment(f.created));
        lblModified->setText(moment(f.modified));
        lblAccessed->setText(moment(f.accessed));
    } catch (const DbError &e) {
        lblFile->setText(e.message());
    }
}

// Saves in a fixed order: check the folder, store the database part, then the local settings, the
// choice for the next start, the registry and the session. Each early return comes before the
// local settings are written and leaves the dialog open with the input intact.
void AccountSetOptionsDialog::BtnSaveClick()
{
    // Starting from the loaded record keeps whatever fields this dialog does not edit.
    CompanyData c = company_;
    c.name = edtCompany->text();
    c.address = edtAddress->text();
    c.telephone = edtTelephone->text();
    AccountSetOptionValues o;
    o.fax = edtFax->text();
    o.taxNo = edtTaxNo->text();
    o.email = edtEmail->text();
    o.bank = edtBank->text();
    o.bankNo = edtBankNo->text();
    o.postCode = edtPostCode->text();
    o.remindBackup = chkRemindBackup->isChecked();
    o.backupInterval = edtInterval->text();
    // The reverse of load(): the natural month is stored as 0, and index 24 as day 25.
    o.periodEndDay = rbMonth->isChecked() ? 0 : cbDay->currentIndex() + 1;
    o.voucherSubject = chkVoucherSubject->isChecked();
    o.remindOverdue = chkRemindOverdue->isChecked();
    o.openOverdue = chkOpenOverdue->isChecked();
    o.loanBooking = cbLoan->currentText();
    AutomaticBackupSettings automatic;
    automatic.when = AutomaticBackupSettings::When(cbAutoBackup->currentIndex());
    // Trimming makes a folder of blanks count as empty in the check below.
    automatic.folder = QDir::fromNativeSeparators(edtAutoBackupFolder->text().trimmed());
    automatic.keep = spnAutoBackupKeep->value();
    // Checked ahead of the database save, so a missing folder stops everything before anything is
    // stored. Without automatic backup an empty folder is accepted.
    if (automatic.when != AutomaticBackupSettings::When::Never && automatic.folder.isEmpty()) {
        Warn(this, QStringLiteral("请设置自动备份的目录！"));
        // Index 2 is the options tab. It is brought forward first, because an input on a hidden
        // page cannot take the visible focus.
        tabs->setCurrentIndex(2);
        edtAutoBackupFolder->setFocus();
        return;
    }
    // There are two ways to fail: a database error arrives as an exception, refused input as a
    // returned text. An empty text means the values were saved.
    QString refusal;
    try {
        refusal = SaveAccountSetOptions(db_, c, o);
    } catch (const DbError &e) {
        Fail(this, e.message());
        return;
    }
    if (!refusal.isEmpty()) {
        Warn(this, refusal);
        // The refusal is only a text, so the input to return to is worked out here: a blank
        // company name leads to the first tab, anything else to the backup interval.
        if (c.name.trimmed().isEmpty()) {
            tabs->setCurrentIndex(0);
            edtCompany->setFocus();
        } else {
            tabs->setCurrentIndex(2);
            edtInterval->setFocus();
        }
        return;
    }
    // Reached only once the database has accepted the options, so a refused save leaves this
    // computer's backup settings as they were.
    automatic.write();
    Session &s = CurrentSession();
    const QString description = edtDesc->text().trimmed();
    AccountSetManager manager(ConnectionSettings::read());
    const QString name = s.DbName.isEmpty() ? manager.settings().dbName : s.DbName;
    // The choice for the next start keeps its own description unless it is this set.
    if (manager.settings().dbName.compare(name, Qt::CaseInsensitive) == 0)
        manager.storeChoice(manager.settings().dbName, description);
    // The registry needs a connection of its own, so it is contacted only when the description
    // differs from the loaded one. A failure here just warns: the options are already stored, and
    // the dialog goes on to close as saved.
    if (description != description_) {
        try {
            manager.connect(manager.settings());
            manager.setDescription(name, description);
        } catch (const DbError &e) {
            Warn(this, QStringLiteral("帐套描述未能写入帐套登记表：") + e.message());
        }
    }
    // s refers to the running session, so the new names apply at once, without opening the set
    // again. They are set even when the registry could not be written.
    s.CompanyName = c.name.trimmed();
    s.AccountSetName = description;
    accept();
}

// Both ways of booking end at the same balance: 5000 - 1000 + 200 = 4200 without the expense
// claim, and 5000 - 1000 + 1000 - 800 = 4200 with it. Keep the two in step when changing the
// figures.
void AccountSetOptionsDialog::showExample()
{
    Inform(this,
           QStringLiteral("例如：现金余额为5000元，某员工借款1000元，报销时交回现金200元，报销单据800元。\r\n\r\n"
                          "1、借款报销部分不入账：日记账只记借款和交回的现金：\r\n"
                          "      借款　　　贷方 1000　余额 4000\r\n"
                          "      交回现金　借方  200　余额 4200\r\n\r\n"
                          "2、借款报销部分入账：日记账记借款、借款全额收回和报销支出：\r\n"
                          "      借款　　　贷方 1000　余额 4000\r\n"
                          "      收回借款　借方 1000　余额 5000\r\n"
                          "      报销支出　贷方  800　余额 4200"),
           QStringLiteral("记账示例"));
}
