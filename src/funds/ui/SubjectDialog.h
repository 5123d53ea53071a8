#pragma once

#include "framework/ui/DialogBase.h"

#include <array>

class Database;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolBar;
class SubjectModel;

// "收支科目(对方科目)设置": the income, expense and transfer subjects, kept
// here in maintenance mode and chosen here in picker mode.
class SubjectDialog : public DialogBase {
    Q_OBJECT
public:
    enum Page { IncomePage = 0, ExpensePage = 1, TransferPage = 2 };

    SubjectDialog(Database &db, QWidget *parent = nullptr);

    // picker: choose a subject; preferredPage "2" opens the expense page first.
    // search: the picker's list starts filtered by this text.
    void setup(bool picker, const QString &preferredPage = QString(), const QString &search = QString());
    bool isPicker() const { return picker_; }
    QString chosenSubject() const { return chosen_; }

    QLabel *lblSearch;
    QLineEdit *edtSearch; // the picker's filter: name or pinyin initials
    QTabWidget *pages;
    std::array<QTableView *, 3> grids;
    std::array<SubjectModel *, 3> models;
    QToolBar *toolBar;
    QAction *tbAdd;
    QAction *tbDel;
    QAction *tbSave;
    QAction *tbSelect;
    QAction *tbQuickAdd;
    QAction *tbClose;

    int activePage() const;
    void BtnAddClick();
    void BtnDelClick();
    bool BtnSaveClick();
    void BtnSelectClick();
    void BtnQuickAddClick();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows the rows the search finds, on the current page when it has any,
    // with the first of them current.
    void filterRows();
    // Posts each list in turn; false at the first that fails (with its notice).
    bool postAll();

    Database &db_;
    bool picker_ = false;
    QString chosen_;
};

// The subject picker; false when cancelled.
bool SelectSubject(QWidget *parent, Database &db, const QString &preferredPage, QString &subject,
                   const QString &search = QString());
// The maintenance window (the main window's command).
void OpenSubjects(QWidget *parent, Database &db);
