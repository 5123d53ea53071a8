#pragma once

#include "print/PrintData.h"
#include "print/TemplateStore.h"

#include <QDialog>

class Database;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QLabel;

// The one print path of the program. mode "1" prints on the default printer
// (with the print dialog when the operator wants it always); any other mode
// previews. No template, an empty or a faulty one: a notice, nothing printed.
// False when nothing was printed or shown.
bool PrintByTemplate(Database &db, const QString &group, const PrintTable &main, const QString &mode,
                     const PrintTable &params, QWidget *parent = nullptr);
// Three sources: the second list goes to RMDBDataSet2, the parameters to RMDBDataSet3.
bool PrintByTemplate(Database &db, const QString &group, const PrintTable &main, const PrintTable &second,
                     const QString &mode, const PrintTable &params, QWidget *parent = nullptr);

// The template manager of the group, modal; newName names imported templates
// and is proposed for new ones.
void ManageTemplates(Database &db, const QString &group, const QString &newName, const PrintTable &params,
                     const PrintTable &main, QWidget *parent = nullptr);
void ManageTemplates(Database &db, const QString &group, const QString &newName, const PrintTable &params,
                     const PrintTable &main, const PrintTable &second, QWidget *parent = nullptr);

// A print menu's command: mode "3" opens the template manager (newName as
// there), any other mode goes to PrintByTemplate.
void PrintInMode(Database &db, const QString &group, const QString &newName, const QString &mode,
                 const PrintTable &main, const PrintTable &params, QWidget *parent = nullptr);
void PrintInMode(Database &db, const QString &group, const QString &newName, const QString &mode,
                 const PrintTable &main, const PrintTable &second, const PrintTable &params,
                 QWidget *parent = nullptr);

// "自定义打印模板": the group's templates with creation, design, import,
// export, deletion and the default.
class TemplateManagerDialog : public QDialog {
    Q_OBJECT
public:
    TemplateManagerDialog(Database &db, const QString &group, const QString &newName, PrintSources sources,
              QWidget *parent = nullptr);

    void reload(const QString &selectRid = QString());
    QString currentRid() const;
    std::optional<TemplateRow> currentRow() const;
    QTableWidget *list() const { return lstTemplates; }

    void BtnNewClick();
    void BtnSaveClick();
    void BtnCancelClick();
    void BtnDeleteClick();
    void BtnDefaultClick();
    // File dialogs unless a file is given (tests, drag and drop).
    void BtnExportClick(const QString &file = QString());
    void BtnImportClick(const QString &file = QString());
    void BtnPreviewClick();
    void BtnDesignClick();

    QLineEdit *edtName;
    QLineEdit *edtNote;

private:
    void setEditing(bool editing);

    Database &db_;
    QString group_;
    QString newName_;
    PrintSources sources_;
    QList<TemplateRow> rows_;
    QStackedWidget *pages_;
    QTableWidget *lstTemplates;
    QList<QPushButton *> listButtons_;
    QMenu *popup_;
};
