/*
 * Gives a window's commands shortcuts and icons based on their captions. Keys are settled in two
 * passes: first the code counts which keys are taken and which ones each command would like, then
 * it hands out those that exactly one command wants and nothing else holds. Icons need no such
 * count; the first matching verb in a table decides. Both functions look at the tool bars as they
 * are when called, so they belong after the window has been built.
 */
#include "CommandKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {
const char *kGiven = "kovrelCommandKeys";

// The caption without its "(&S)", "&" and padding: "保存凭证(&S)" -> "保存凭证".
QString plainCaption(const QString &text)
{
    QString t = text;
    t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    t.remove(u'&');
    return t.trimmed();
}

// The verb alone or with its object ("保存", "保存凭证"), not a longer
// command that merely starts with it ("保存凭证并记现金账").
bool says(const QString &caption, QStringView verb)
{
    // Two characters are left for the object: "保存凭证" has 4, within 2 + 2, while "保存凭证并记现金账" has 9
    // and is refused.
    return caption.startsWith(verb) && caption.size() <= verb.size() + 2;
}

QKeySequence usualKey(const QString &caption, bool dialog)
{
    if (says(caption, u"保存"))
        return QKeySequence(Qt::CTRL | Qt::Key_S);
    // "继续新增" does not start with "新增", so it is compared as a whole.
    if (says(caption, u"新增") || says(caption, u"增加") || caption == u"继续新增")
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    // Compared exactly, because says() would also let "打印预览" through, which is just two characters
    // longer.
    if (caption == u"打印")
        return QKeySequence(Qt::CTRL | Qt::Key_P);
    if (says(caption, u"查询"))
        return QKeySequence(Qt::CTRL | Qt::Key_F);
    if (caption == u"刷新")
        return QKeySequence(Qt::Key_F5);
    // Left out for dialogs, where QDialog already handles Esc itself.
    if (caption == u"关闭" && !dialog)
        return QKeySequence(Qt::Key_Escape);
    return {};
}

// The commands shown in the window: on its tool bars and in the menus that
// hang from them.
QList<QAction *> shownCommands(QWidget *window)
{
    QList<QAction *> out;
    // The same action can sit on a tool bar and in a menu. Listed twice, it would count as two
    // commands wanting one key and get none; the set also ends the walk if menus refer to each
    // other.
    QSet<QAction *> seen;
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            if (a->isSeparator() || seen.contains(a))
                continue;
            seen.insert(a);
            out << a;
            if (a->menu())
                walk(a->menu()->actions());
        }
    };
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        walk(bar->actions());
    // A menu set on the button itself does not show up among the bar's actions, so the buttons are
    // searched as well.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->menu())
            walk(tool->menu()->actions());
    }
    return out;
}
} // namespace

void GiveCommandsTheirKeys(QWidget *window)
{
    if (!window || window->property(kGiven).toBool())
        return;
    // Set before the work, so a second call returns at once; commands added later get no keys from
    // here.
    window->setProperty(kGiven, true);
    const bool dialog = qobject_cast<QDialog *>(window) != nullptr;
    const QList<QAction *> commands = shownCommands(window);

    // Keys already taken: buttons' and labels' own letters, commands' keys.
    QHash<QKeySequence, int> claims;
    // A caption without a letter claims the empty sequence, which does no harm since empty keys
    // are never wanted.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty())
            ++claims[QKeySequence::mnemonic(b->text())];
    for (QLabel *l : window->findChildren<QLabel *>())
        if (l->buddy())
            ++claims[QKeySequence::mnemonic(l->text())];
    for (QAction *a : commands)
        for (const QKeySequence &k : a->shortcuts())
            ++claims[k];

    QHash<QAction *, QList<QKeySequence>> wanted;
    QHash<QKeySequence, int> wants;
    for (QAction *a : commands) {
        // A drop-down command leaves its keys to the lines of its menu.
        if (a->menu())
            continue;
        // "保存凭证(&S)" asks for two keys: Alt+S from its letter and Ctrl+S from its verb.
        QList<QKeySequence> keys;
        const QKeySequence letter = QKeySequence::mnemonic(a->text());
        if (!letter.isEmpty())
            keys << letter;
        const QKeySequence usual = usualKey(plainCaption(a->text()), dialog);
        if (!usual.isEmpty())
            keys << usual;
        // Counted for all commands before any key is given, so the result does not depend on the
        // order of the hash.
        for (const QKeySequence &k : keys)
            ++wants[k];
        wanted.insert(a, keys);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        QList<QKeySequence> keys = it.key()->shortcuts();
        // If two commands want Ctrl+S, wants is 2 and neither gets it, as Qt treats a shared
        // shortcut as ambiguous. Each key is judged alone, so both can still receive their own
        // letters. Shortcuts set earlier stay in front.
        for (const QKeySequence &k : it.value())
            if (wants.value(k) == 1 && claims.value(k) == 0 && !keys.contains(k))
                keys << k;
        // Nothing was added, so the action keeps its shortcut context as well.
        if (keys == it.key()->shortcuts())
            continue;
        it.key()->setShortcuts(keys);
        // A command in a drop-down menu answers its key while the menu is shut.
        it.key()->setShortcutContext(Qt::WindowShortcut);
        window->addAction(it.key());
    }
}

namespace {
// Verbs in the order they are tried: a longer one before its prefix.
struct VerbIcon {
    const char16_t *verb;
    const char *icon;
};
// The first match wins, so a new verb must stand above any shorter one it starts with: below "修改",
// "修改记录" would get the icon of "修改".
const VerbIcon kVerbIcons[] = {
    {u"打印预览", "document-print-preview"}, {u"预览", "document-print-preview"},
    {u"打印设置", "document-page-setup"},    {u"设计", "document-page-setup"},
    {u"打印", "document-print"},             {u"继续新增", "document-new"},
    {u"新增", "document-new"},               {u"增加", "document-new"},
    {u"修改记录", "document-open-recent"},
    {u"新建", "document-new"},               {u"修改", "document-properties"},
    {u"编辑", "document-properties"},        {u"删除", "edit-delete"},
    {u"保存", "document-save"},              {u"高级查询", "edit-find"},
    {u"查询", "edit-find"},                  {u"搜索", "edit-find"},
    {u"查看账簿", "accessories-dictionary"}, {u"查看", "document-open"},
    {u"导出", "document-save-as"},           {u"导入", "document-open"},
    {u"刷新", "view-refresh"},               {u"关闭", "window-close"},
    {u"退出", "window-close"},               {u"取消审核", "edit-undo"},
    {u"反审核", "edit-undo"},                {u"审核", "emblem-default"},
    {u"红字冲销", "document-revert"},        {u"取消勾对", "edit-clear"},
    {u"自动对账", "emblem-default"},         {u"勾对", "emblem-default"},
    {u"反结帐", "changes-allow"},            {u"反结账", "changes-allow"},
    {u"结帐", "changes-prevent"},            {u"结账", "changes-prevent"},
    {u"统计", "accessories-calculator"},     {u"汇总", "accessories-calculator"},
    {u"第一页", "go-first"},                 {u"上一", "go-previous"},
    {u"下一", "go-next"},                    {u"最后一页", "go-last"},
    {u"显示比例", "zoom-fit-best"},          {u"帮助", "help-browser"},
};

QIcon iconForCaption(const QString &caption)
{
    for (const VerbIcon &v : kVerbIcons) {
        // No length limit here, unlike says(): "保存凭证并记现金账" gets the save icon although it gets no
        // Ctrl+S.
        if (caption.startsWith(QStringView(v.verb)))
            return QIcon::fromTheme(QString::fromLatin1(v.icon));
    }
    return {};
}
} // namespace

void GiveCommandsTheirIcons(QWidget *window)
{
    if (!window)
        return;
    // A bare window manager names no theme, or only the base one; the
    // pictures still come from a full theme.
    static const bool themed = [] {
        // Runs once per process, on the first call with a window. The icon folders are added
        // behind the existing paths, so those are still searched first.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                            QStandardPaths::LocateDirectory))
            if (!paths.contains(dir))
                paths << dir;
        QIcon::setThemeSearchPaths(paths);
        // A theme that is already named stays in charge; Adwaita steps in only where none is set.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(themed);
    for (QToolBar *bar : window->findChildren<QToolBar *>()) {
        for (QAction *a : bar->actions()) {
            // An icon set by the window itself is kept, which also makes repeated calls harmless.
            if (a->isSeparator() || !a->icon().isNull())
                continue;
            QString caption = plainCaption(a->text());
            // Captions may be spaced out for looks: "保 存" has to become "保存" to match the table.
            caption.remove(u' ');
            const QIcon icon = iconForCaption(caption);
            // Null when no verb matches or the theme lacks the picture; the action then stays
            // without an icon.
            if (!icon.isNull())
                a->setIcon(icon);
        }
    }
}
