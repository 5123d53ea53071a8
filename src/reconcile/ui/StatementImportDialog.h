#pragma once

#include "StatementImportModels.h"
#include "framework/ui/DialogBase.h"
#include "reconcile/StatementImportService.h"

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTimer;

// "导入银行对账单": reads a bank's statement file (CSV, Excel, CAMT.053,
// OFX) into the statement lines of a bank account. Sheets get a column
// editor with a live view of the file; every format gets a view of the
// lines to add, those already held greyed.
class StatementImportDialog : public DialogBase {
    Q_OBJECT
public:
    // accountId may be empty: the account is chosen in the dialog.
    StatementImportDialog(Database &db, const QString &accountId = QString(), QWidget *parent = nullptr);

    // Reads the file and shows it; false (with a message) when it cannot be read.
    bool openFile(const QString &file);
    int addedLines() const { return added_; }
    const StatementFile &statement() const { return file_; }
    QString accountId() const;

    // The file chooser; tests replace it.
    std::function<QString()> chooseFile;

    QComboBox *cbAccount;
    QLineEdit *edtFile;
    QPushButton *btnBrowse;
    QLabel *lblFormat;
    QComboBox *cbEncoding; // text files: detected, or as chosen
    QComboBox *cbPayType;
    QGroupBox *grpColumns;
    QSpinBox *edtHeaderRows;
    QComboBox *cbDate;
    QComboBox *cbDateFormat;
    QRadioButton *rbTwoColumns;
    QRadioButton *rbSigned;
    QComboBox *cbDebit;
    QComboBox *cbCredit;
    QComboBox *cbAmount;
    QComboBox *cbSign;
    QComboBox *cbDirection;
    QComboBox *cbBalance;
    QComboBox *cbSummary;
    QComboBox *cbNumber;
    QComboBox *cbCounterparty;
    QComboBox *cbTransId;
    QWidget *pnlFile;       // sheets only
    QTableView *grdFile;  // the first rows of the sheet as it stands
    QTableView *grdLines; // the lines to add
    QLabel *lblSummary;
    QLabel *lblBalances; // the balances a file states, checked
    QLabel *lblWarning; // what should be looked at before importing
    QLabel *lblError;
    QPushButton *btnImport;
    QPushButton *btnClose;

    void BtnBrowseClick();
    bool BtnImportClick();

    // True while the whole of a long sheet is still being checked.
    bool checking() const;

private:
    bool readFile(const QString &file, const QString &encoding);
    void showEncoding(const QString &asked, const QString &used);
    void encodingChosen();
    QList<QComboBox *> columnBoxes() const;
    void accountChanged();
    void showColumns(const StatementColumns &c); // into the editor
    StatementColumns gatherColumns() const;
    void fillColumnChoices();
    void showFileRows();
    void refresh(); // re-reads with the current settings
    void stopCheck();
    void checkStep();
    bool finishCheck(); // false when the cashier stopped it
    void showLines();
    void amountKindChanged();

    Database &db_;
    StatementImportService service_;
    QString fileName_;
    SheetRows rows_; // sheets only
    QString encodingUsed_; // text sheets only
    StatementFile file_;
    SheetRowsModel *fileRows_;
    StatementLinesModel *lineRows_;
    std::unique_ptr<StatementSheetReader> check_; // the whole sheet, read a step at a time
    QTimer *checkTimer_;
    bool loading_ = false;
    int added_ = 0;
};

// The statement book's "导入对账单": true when lines were added.
bool OpenStatementImport(QWidget *parent, Database &db, const QString &accountId);
