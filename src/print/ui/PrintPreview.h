#pragma once

#include <QDialog>

#include <memory>

class ListModel;
class PreparedReport;
class ReportPageView;
class QPrinter;
class QLabel;

// Sets the printer to the template's paper and prints every page; the print
// dialog first when asked (or when the operator wants it always, the
// "打印时显示打印设置对话框" switch), the progress with "取消" while it
// prints. False when cancelled, when there is no printer or the printer
// refused the job (each said in a notice).
bool PrintReport(const PreparedReport &report, bool askDialog, QWidget *parent);
// The report as a PDF file, with the progress and "取消"; the reason in a
// message box when it could not be written. False unless written.
bool ExportPdf(const PreparedReport &report, const QString &path, QWidget *parent);
// "第 N 页 共 M 页" of a preview; "共 M… 页" while the pages are counted.
QString PageLabelText(const ReportPageView &view);
// The "打印时显示打印设置对话框" interface switch.
bool ShowPrintDialogAlways();

// "打印表格" of a list grid: the shown columns (model column numbers, in
// the order shown) previewed with the grid's title; the grid's title menu
// calls this.
void PrintListGrid(const ListModel &model, const QList<int> &columns, const QString &title, QWidget *parent = nullptr);

// The print preview: page 1 at once and the rest as they are laid out,
// page and zoom commands, "打印(&P)" through the print dialog and "导出PDF".
class PrintPreview : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreview(std::shared_ptr<const PreparedReport> report, QWidget *parent = nullptr);
    ~PrintPreview() override;

    ReportPageView *view() const { return view_; }
    int pageCount() const;
    // "导出PDF": asks for the file unless one is given; false when it was
    // not written (cancelled, or the reason said).
    bool exportPdf(const QString &file = QString());
    void print();

private:
    void updatePageLabel();

    std::shared_ptr<const PreparedReport> report_;
    std::unique_ptr<QPrinter> printer_;
    ReportPageView *view_;
    QLabel *lblPage_;
};
