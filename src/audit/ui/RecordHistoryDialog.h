#pragma once

#include "audit/RecordHistory.h"
#include "framework/ui/DialogBase.h"

class QLabel;
class QTableWidget;

// "修改记录": every version of one record side by side, one row per field
// and one column per version headed by its number, kind, operator, moment
// and workstation; what a version changed is highlighted, a deleted
// version shows the last contents marked as deleted. Read-only.
class RecordHistoryDialog : public DialogBase {
    Q_OBJECT
public:
    RecordHistoryDialog(const RecordHistoryView &history, QWidget *parent = nullptr);

    QLabel *lblRecord;
    QLabel *lblLegend;
    QTableWidget *grid;

private:
    void fill(const RecordHistoryView &history);
};

// Reads the record's history for the session's operator and shows it; says
// so instead when the operator may not see the log or the log holds nothing
// of the record ("该凭证没有修改记录。").
void ShowRecordHistory(QWidget *parent, Database &db, const QString &table, const QString &recordId);
