#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListWindowBase.h"

// "期末结帐": every fund account with its current and last closed period;
// closes, closes all and re-opens.
class ClosingWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::Closing;
    explicit ClosingWindow(Database &db, QWidget *parent = nullptr);

    QAction *tbCheckOut;
    QAction *tbCheckOutAll;
    QAction *tbReopen;
    QAction *tbBook;

    void BtnCheckOutClick();
    void BtnCheckOutAllClick();
    void BtnReopenClick();
    // The book of the selected account's kind.
    void BtnBookClick();

private:
    void runQuery(const QString &locateId);
};
