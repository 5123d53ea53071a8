#pragma once

#include "framework/ListModel.h"

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class ListGrid;

// Base of list windows: a tool bar, the list grid over the window's query and
// a status bar. Only "导出Excel" and "关闭(&C)" act here; a derived window
// connects the other actions. It is a plain widget so the main window can put
// it into an MDI sub-window.
class ListWindowBase : public QWidget {
    Q_OBJECT
public:
    explicit ListWindowBase(Database &db, QWidget *parent = nullptr);

    Database &database() const { return db_; }
    ListModel *model() const { return model_; }
    ListGrid *grid() const { return grid_; }
    QToolBar *toolBar() const { return toolBar_; }
    void setStatusText(const QString &text);
    QString statusText() const;

    // Re-runs the list and returns to the record (the current one by default).
    void requery(const QString &returnToKey = QString());
    // Writes the visible columns to the file; empty text on success.
    // The error text, empty on success; nothing when the user cancelled.
    std::optional<QString> exportTo(const QString &file);
    void closeWindow();

    QAction *tbAdd;
    QAction *tbEdit;
    QAction *tbDel;
    QAction *tbSave;
    QAction *tbView;
    QAction *tbQuery;
    QAction *tbPrint;        // the button itself: preview
    QAction *tbPrintDirect;  // "打印(&P)"
    QAction *tbPrintPreview; // "打印预览"
    QAction *tbPrintDesign;  // "打印模板定义"
    QAction *tbExport;
    QAction *tbClose;

protected:
    // The list: columns and statement; the grid keeps its layout under
    // layoutKey (the window's class name).
    void setList(const QList<ListColumn> &columns, const ListQuery &query, const QString &layoutKey);
    void BtnExportClick(const QString &caption = QStringLiteral("请输入导出Excel文件名"));

private:
    Database &db_;
    ListModel *model_;
    ListGrid *grid_;
    QToolBar *toolBar_;
    QLabel *status_;
};
