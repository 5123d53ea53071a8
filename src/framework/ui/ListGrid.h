#pragma once

#include "framework/ListModel.h"

#include <QByteArray>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QAction;
class QTimer;
class QTableView;
class QMenu;
class ListFooter;

// Draws list cells: text centred vertically, centred columns centred,
// others with a 5-pixel indent, state icons, and ledger money one digit per
// ruled place with "￥", zero left blank and negatives red with a minus.
class ListCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kIndent = 5;
    static constexpr int kLedgerPlaces = 11; // up to 千万 yuan, then 角 and 分

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The places of a ledger cell from the left, blank where nothing is drawn:
    // 1234.5 in 8 places -> "￥123450" right-aligned; 0 -> all blank.
    static QStringList ledgerPlaces(Money amount, int places = kLedgerPlaces);
};

// One line of a list's right-click menu: a caption that triggers the
// window's action (or runs a function), the action itself when there is no
// caption, a separator when there is neither, and a grayed line when a
// caption has nothing to do.
struct GridMenuItem {
    GridMenuItem() = default;
    GridMenuItem(QAction *shown) : action(shown) {}
    GridMenuItem(const QString &caption, QAction *triggered = nullptr) : caption(caption), action(triggered) {}
    GridMenuItem(const QString &caption, std::function<void()> run) : caption(caption), run(std::move(run)) {}

    QString caption;
    QAction *action = nullptr;
    std::function<void()> run;
};

// The grid of every list window: read-only rows of a ListModel with whole-row
// selection and ruled lines, a footer row with the money sums, title-click
// sorting, and the title menu ("打印表格", "恢复表格格式", "保存表格格式",
// "显示/隐藏列"). Its column layout (widths, order, hidden columns and the
// sort) is kept per window in the user's settings as the user changes it.
class QLineEdit;

class ListGrid : public QWidget {
    Q_OBJECT
public:
    explicit ListGrid(QWidget *parent = nullptr);
    ~ListGrid() override;

    // The model stays the caller's. layoutKey names the stored layout
    // (usually the window's class name).
    void setModel(ListModel *model, const QString &layoutKey = QString());
    ListModel *model() const { return model_; }
    QTableView *view() const { return view_; }

    int currentRow() const;
    QString currentKey() const;
    // Makes the row with this key current; false when it is not in the list.
    bool selectKey(const QString &key);
    // Moves the current row by step, kept within the list, and returns the
    // key it lands on; empty when the list is empty. Previous/next of the
    // windows that walk a list use it.
    QString moveCurrentRow(int step);
    // Re-runs the query and comes back to the same record by its key.
    void requery(const QString &returnToKey = QString());

    // Model columns in the order shown, hidden ones left out.
    QList<int> visibleColumns() const;
    QString footerText(int column) const;

    void saveLayout();
    bool restoreLayout(); // false when nothing was stored
    void resetLayout();   // the columns as the window defined them
    // The column dialog "设置表格列属性".
    void showColumnDialog();

    QMenu *titleMenu() const { return titleMenu_; }
    // The rows' right-click menu, mostly the tool bar's commands under their
    // own captions; calling again replaces the lines.
    void setContextMenu(const QList<GridMenuItem> &items);
    QMenu *contextMenu() const { return rowMenu_; }

    // A search box above the grid: Down moves into the rows, Up on the first
    // row moves back to the box.
    void linkSearchBox(QLineEdit *search);

signals:
    // A row was double-clicked or Enter pressed on it: open its detail.
    void rowActivated(int row, const QString &key);
    // "打印表格": whoever prints lists hangs here.
    void printTableRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void titleClicked(int column);
    void applyDefaults();
    QString settingsGroup() const;
    // A change the user made to the columns: kept a moment later, once.
    void layoutChanged();
    void flushLayout(); // writes a change still waiting, now

    QPointer<ListModel> model_; // the caller's; it may go first
    QTableView *view_;
    ListFooter *footer_;
    QMenu *titleMenu_;
    QMenu *rowMenu_ = nullptr;
    QLineEdit *searchBox_ = nullptr;
    QString layoutKey_;
    QByteArray defaultState_;
    QStringList defaultTitles_;
    QTimer *layoutSave_;
    bool layoutPending_ = false;
    int settingUp_ = 0; // the grid itself is laying out the columns
};
