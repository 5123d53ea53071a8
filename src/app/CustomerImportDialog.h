#pragma once

#include "data/SheetReader.h"

#include <QDialog>

class Database;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "初始数据导入": customers from the first sheet of a workbook.
class CustomerImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomerImportDialog(Database &db, QWidget *parent = nullptr);

    // Reads the file into the preview; false (with the message shown) when it cannot.
    bool openFile(const QString &file);

    QLineEdit *edtFile = nullptr;
    QTableWidget *grdPreview = nullptr;
    QLabel *lblCount = nullptr;
    QRadioButton *rbSkip = nullptr, *rbImport = nullptr;
    QProgressBar *progress = nullptr;
    QPushButton *btnImport = nullptr, *btnClose = nullptr;
    bool imported() const { return imported_; }

    void BtnImportClick();

    // Where the shipped templates lie (beside the program, or in its share folder).
    static QString TemplateFolder();

private:
    Database &db_;
    Sheet sheet_;
    bool loaded_ = false;
    bool imported_ = false;
};
