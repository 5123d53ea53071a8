#pragma once

#include "DialogBase.h"

class Database;
class QTableView;
class RefcodeModel;

// "数据字典维护": the entries of one dictionary domain, edited in place.
class DictionaryEditor : public DialogBase {
    Q_OBJECT
public:
    DictionaryEditor(Database &db, const QString &domain, QWidget *parent = nullptr);

    RefcodeModel *model() const { return model_; }
    QTableView *grid() const { return grid_; }

    void BtnAddClick();
    void BtnDelClick();
    bool BtnSaveClick();
    void BtnRefreshClick();

protected:
    void done(int result) override;

private:
    bool postPending(); // quietly; false (with the error notice) on failure

    RefcodeModel *model_;
    QTableView *grid_;
};

// Opens the dictionary editor of the domain modally ("凭证字维护" and the
// other dictionary commands).
void OpenRefcodeDialog(QWidget *parent, Database &db, const QString &domain, const QString &caption = QString());
