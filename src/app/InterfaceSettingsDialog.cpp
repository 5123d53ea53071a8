/*
 * Shows the interface switches as check boxes and stores them through AppParm. The kSwitches table
 * drives both directions: the constructor loads each box from its section and key, and save()
 * writes them all back. addBox registers the boxes in boxes_ under the same keys, which is what
 * joins the table to the layout. Nothing is stored until save() runs, so closing the dialog drops
 * the edits.
 */
#include "InterfaceSettingsDialog.h"

#include "DesktopTools.h"

#include "data/AppSettings.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One settings switch; key is both the AppParm key and the key into boxes_, so the two must match
// letter for letter.
struct Switch {
    const char *key;
    const char *section;
    // Counts only while nothing is stored; once save() has run, each switch has an explicit True
    // or False.
    bool onWhenAbsent;
};
// Where each switch lives and what an absent key means.
const Switch kSwitches[] = {
    {"Toolbar", "SysFace", true},        {"WinBar", "SysFace", true},
    {"Statusbar", "SysFace", true},      {"Nav", "SysFace", true},
    {"Update", "SysFace", true},         {"AutoRun", "SysFace", false},
    {"AtoncePrint", "OtherFace", false}, {"BillMaxWin", "OtherFace", false},
    {"ShowPrintDialog", "OtherFace", false}, {"ShowMoney", "OtherFace", true},
};
} // namespace

InterfaceSettingsDialog::InterfaceSettingsDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InterfaceSettingsDialog"));
    setWindowTitle(QStringLiteral("系统界面设置"));
    auto *layout = new QVBoxLayout(this);
    auto *note = new QLabel(QStringLiteral("您设置的系统界面参数只影响本机"), this);
    note->setStyleSheet(QStringLiteral("color: #1d4f91;"));
    layout->addWidget(note);
    auto *tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto *basic = new QWidget(tabs);
    auto *basicLayout = new QVBoxLayout(basic);
    auto *frame = new QGroupBox(QStringLiteral(" 界面布局 "), basic);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(addBox(QStringLiteral("Toolbar"), QStringLiteral("显示工具栏（常用快捷按钮）")));
    frameLayout->addWidget(addBox(QStringLiteral("WinBar"), QStringLiteral("显示窗口栏（Tab页显示窗口）")));
    frameLayout->addWidget(addBox(QStringLiteral("Statusbar"), QStringLiteral("显示状态栏")));
    frameLayout->addWidget(addBox(QStringLiteral("Nav"), QStringLiteral("显示系统导航窗口")));
    basicLayout->addWidget(frame);

    auto *other = new QGroupBox(QStringLiteral(" 其他设置 "), basic);
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(new QLabel(QStringLiteral("选择主窗口背景图片："), other));
    auto *pictureRow = new QHBoxLayout;
    // The picture path is a text rather than a switch, so it is loaded here and saved apart from
    // the table.
    edtPicFile_ = new QLineEdit(AppParm::read(QStringLiteral("SysFace"), QStringLiteral("PicFile")), other);
    edtPicFile_->setObjectName(QStringLiteral("edtPicFile"));
    auto *browse = new QToolButton(other);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("选择主窗口背景图片"), edtPicFile_->text(),
                                                          QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp)"));
        // Cancelling returns an empty name and keeps the current path.
        if (!file.isEmpty())
            edtPicFile_->setText(file);
    });
    pictureRow->addWidget(edtPicFile_);
    pictureRow->addWidget(browse);
    otherLayout->addLayout(pictureRow);
    auto *tip = new QLabel(QStringLiteral("提示：请尽量选择800*600，1024*768分辨率的大图片做为背景"), other);
    tip->setStyleSheet(QStringLiteral("color: #777;"));
    otherLayout->addWidget(tip);
    otherLayout->addWidget(addBox(QStringLiteral("Update"), QStringLiteral("当有新版本时提示更新")));
    otherLayout->addWidget(addBox(QStringLiteral("AutoRun"),
        QStringLiteral("开机自动启动本程序（注意：如果360之类的安全软件提示是否加入%1到自动启动，请设置为允许）")
            .arg(QCoreApplication::applicationName())));
    otherLayout->addWidget(addBox(QStringLiteral("AtoncePrint"), QStringLiteral("开单保存后立即打印单据")));
    basicLayout->addWidget(other);
    basicLayout->addStretch();
    tabs->addTab(basic, QStringLiteral(" 基本参数设置 "));

    auto *more = new QWidget(tabs);
    auto *moreLayout = new QVBoxLayout(more);
    auto *params = new QGroupBox(QStringLiteral(" 其他参数 "), more);
    auto *paramsLayout = new QVBoxLayout(params);
    paramsLayout->addWidget(addBox(QStringLiteral("BillMaxWin"), QStringLiteral("各种单据打开时默认最大化")));
    paramsLayout->addWidget(addBox(QStringLiteral("ShowPrintDialog"), QStringLiteral("打印时显示打印设置对话框")));
    paramsLayout->addWidget(addBox(QStringLiteral("ShowMoney"), QStringLiteral("销售开单后弹出收银窗口")));
    moreLayout->addWidget(params);
    moreLayout->addStretch();
    tabs->addTab(more, QStringLiteral(" 其他界面参数"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *btnSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    btnSave->setDefault(true); // Enter on the last input saves
    btnSave->setObjectName(QStringLiteral("btnSave"));
    auto *btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // Saves first, so a caller that sees the dialog accepted can already read the new settings.
    connect(btnSave, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Runs after every addBox call, because value() gives a null pointer for a key without a box
    // and the result is used unchecked. A new table entry therefore needs its own addBox call
    // above.
    for (const Switch &s : kSwitches) {
        const QString key = QString::fromLatin1(s.key);
        const QString value = AppParm::read(QString::fromLatin1(s.section), key);
        // An empty value takes the table's default: a missing AutoRun is off, a missing Nav is on.
        // Otherwise anything but the exact text False checks the box.
        boxes_.value(key)->setChecked(value.isEmpty() ? s.onWhenAbsent : value != u"False");
    }
}

QCheckBox *InterfaceSettingsDialog::addBox(const QString &key, const QString &caption)
{
    // The key also names the box, so Toolbar is found as chkToolbar. Using a key twice would
    // replace the earlier entry, leaving that box on screen but neither loaded nor saved.
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("chk") + key);
    boxes_.insert(key, box);
    return box;
}

void InterfaceSettingsDialog::save()
{
    // A blank field writes nothing, so the stored path stays.
    if (!edtPicFile_->text().trimmed().isEmpty())
        AppParm::write(QStringLiteral("SysFace"), QStringLiteral("PicFile"), edtPicFile_->text().trimmed());
    for (const Switch &s : kSwitches) {
        const QString key = QString::fromLatin1(s.key);
        AppParm::write(QString::fromLatin1(s.section), key,
                       boxes_.value(key)->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // Storing AutoRun alone would not start anything at login; the autostart entry is written or
    // removed here to match the box.
    SetAutoStart(AppParm::appName(), boxes_.value(QStringLiteral("AutoRun"))->isChecked(),
                 QCoreApplication::applicationFilePath());
}
