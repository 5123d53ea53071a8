#pragma once

#include "print/PrintData.h"
#include "print/ReportTemplate.h"
#include "print/TemplateStore.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The template designer: the template's text (body, page header, page
// footer) in a coloured editor, the page settings, the fields of the bound
// data (a double-click inserts one) and a live preview of the first pages.
// A fault is shown with its line, and the cursor goes there.
class TemplateDesigner : public QDialog {
    Q_OBJECT
public:
    TemplateDesigner(const TemplateRow &row, PrintSources sources, QWidget *parent = nullptr);

    // The template as the editors and settings now describe it.
    ReportTemplate currentTemplate() const;
    QString errorText() const;
    int previewPages() const { return previewPages_; }
    QPlainTextEdit *bodyEditor() const { return edtBody; }
    QTreeWidget *fieldTree() const { return treeFields; }

    // Fills the preview now (the editors wait half a second after typing).
    void refreshPreview();
    // "保存(&S)": false when the template has a fault.
    bool BtnSaveClick();
    void insertField(QTreeWidgetItem *item);

signals:
    void saved(const QByteArray &content);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void load(const ReportTemplate &t);
    void fillFields();
    void showPage(int page);
    QPlainTextEdit *newEditor();

    PrintSources sources_;
    QByteArray savedContent_;
    QTabWidget *tabs_;
    QPlainTextEdit *edtBody, *edtHeader, *edtFooter;
    QComboBox *cbPage;
    QComboBox *cbOrientation;
    QDoubleSpinBox *edtMargins[4]; // top right bottom left
    QSpinBox *edtRowsPerPage;
    QTreeWidget *treeFields;
    QLabel *lblError;
    QLabel *lblPreview;
    QSpinBox *edtPreviewPage;
    QScrollArea *previewArea_;
    QTimer refresh_;
    QList<QImage> pages_;
    int previewPages_ = 0;
};
