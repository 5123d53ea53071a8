#pragma once

#include <QDialog>

#include <memory>

class ListModel;
class PreparedReport;
class QPrinter;
class QPrintPreviewWidget;
class QLabel;

// Sets the printer to the template's paper and prints every page; the print
// dialog first when asked (or when the operator wants it always, the
// "打印时显示打印设置对话框" switch). False when cancelled, when there is no
// printer or the printer refused the job (each said in a notice).
bool PrintReport(const PreparedReport &report, bool askDialog, QWidget *parent);
// The "打印时显示打印设置对话框" interface switch.
bool ShowPrintDialogAlways();

// "打印表格" of a list grid: the shown columns (model column numbers, in
// the order shown) previewed with the grid's title; the grid's title menu
// calls this.
void PrintListGrid(const ListModel &model, const QList<int> &columns, const QString &title, QWidget *parent = nullptr);

// The print preview: pages as they come out of the printer, page and zoom
// commands, "打印(&P)" through the print dialog and "导出PDF".
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreview(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);
    ~PrintPreview() override;

    QPrintPreviewWidget *view() const { return view_; }
    int pageCount() const;
    // "导出PDF": asks for the file unless one is given.
    bool exportPdf(const QString &file = QString());
    void print();

private:
    void updatePageLabel();

    std::shared_ptr<const PreparedReport> report_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget *view_;
    QLabel *lblPage_;
};
