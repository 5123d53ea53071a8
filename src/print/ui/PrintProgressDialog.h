#pragma once

#include "framework/BusyCursor.h"
#include "print/ReportEngine.h"

#include <QElapsedTimer>
#include <QProgressDialog>

// The progress of a printout or a PDF export, with "取消": it appears once
// the work has run half a second and keeps the program answering between
// pages, with the busy cursor meanwhile. Hand progress() to the report's
// paint() or writePdf().
class PrintProgressDialog : public QProgressDialog {
    Q_OBJECT
public:
    // `doing` names the work in the label: "打印", "导出".
    PrintProgressDialog(const QString &doing, QWidget *parent);
    ~PrintProgressDialog() override;

    PageProgress progress();

private:
    bool step(int done, int total);

    BusyCursor busy_;
    QString doing_;
    QElapsedTimer sinceEvents_;
};
