#include "uiCommandKeys.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QSet>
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
    // The bracketed letter must go before the bare "&"; the other way round, "(S)" would stay in
    // the caption.
    t.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    t.remove(u'&');
    return t.trimmed();
}

// The verb alone or with its object ("保存", "保存凭证"), not a longer
// command that merely starts with it ("保存凭证并记现金账").
bool says(const QString &caption, QStringView verb)
{
    // Two characters are allowed for the object: "保存凭证" has 4, within 2 + 2, while "保存凭证并记现金账" has
    // 9 and fails.
    return caption.startsWith(verb) && caption.size() <= verb.size() + 2;
}

QKeySequence usualKey(const QString &caption, bool dialog)
{
    if (says(caption, u"保存"))
        return QKeySequence(Qt::CTRL | Qt::Key_S);
    // "继续新增" does not start with "新增", so says() would miss it and it is compared whole.
    if (says(caption, u"新增") || says(caption, u"增加") || caption == u"继续新增")
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    // Compared whole because says() would also accept "打印预览", which is just two characters longer,
    // and both would then want Ctrl+P.
    if (caption == u"打印")
        return QKeySequence(Qt::CTRL | Qt::Key_P);
    if (says(caption, u"查询"))
        return QKeySequence(Qt::CTRL | Qt::Key_F);
    if (caption == u"刷新")
        return QKeySequence(Qt::Key_F5);
    // A QDialog already closes on Escape by itself, so only other windows need the key.
    if (caption == u"关闭" && !dialog)
        return QKeySequence(Qt::Key_Escape);
    return {};
}

// The commands shown in the window: on its tool bars and in the menus that
// hang from them.
QList<QAction *> shownCommands(QWidget *window)
{
    QList<QAction *> out;
    // An action may sit on a bar and in a menu, or in two menus. Listing it once keeps it from
    // competing with itself for a key, and also ends the walk if menus refer back to each other.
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
    // A menu set directly on a tool button belongs to no action of the bar, so the walk above does
    // not reach it.
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (auto *tool = qobject_cast<QToolButton *>(b); tool && tool->menu())
            walk(tool->menu()->actions());
    }
    return out;
}
} // namespace

void GiveCommandsTheirKeys(QWidget *window)
{
    // The property marks the window as done. A second call does nothing, so commands added later
    // get no keys from here.
    if (!window || window->property(kGiven).toBool())
        return;
    window->setProperty(kGiven, true);
    const bool dialog = qobject_cast<QDialog *>(window) != nullptr;
    const QList<QAction *> commands = shownCommands(window);

    // Keys already taken: buttons' and labels' own letters, commands' keys.
    QHash<QKeySequence, int> claims;
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (!b->text().isEmpty())
            ++claims[QKeySequence::mnemonic(b->text())];
    // Qt acts on a label's letter only when the label has a buddy; other labels claim nothing.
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
        QList<QKeySequence> keys;
        const QKeySequence letter = QKeySequence::mnemonic(a->text());
        if (!letter.isEmpty())
            keys << letter;
        const QKeySequence usual = usualKey(plainCaption(a->text()), dialog);
        if (!usual.isEmpty())
            keys << usual;
        // Wishes are counted for all commands before any key is given, so the result does not
        // depend on the order of the commands.
        for (const QKeySequence &k : keys)
            ++wants[k];
        wanted.insert(a, keys);
    }
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // Starts from the shortcuts the command already has, so they are kept and stay in front.
        QList<QKeySequence> keys = it.key()->shortcuts();
        // A key is given only if one command wants it and nothing holds it. Two save commands make
        // wants 2 for Ctrl+S and neither gets it; a button with "&S" blocks Alt+S, but a single
        // save command still gets Ctrl+S.
        for (const QKeySequence &k : it.value())
            if (wants.value(k) == 1 && claims.value(k) == 0 && !keys.contains(k))
                keys << k;
        if (keys == it.key()->shortcuts())
            continue;
        it.key()->setShortcuts(keys);
        // A command in a drop-down menu answers its key while the menu is shut.
        it.key()->setShortcutContext(Qt::WindowShortcut);
        window->addAction(it.key());
    }
}
