#pragma once

#include "data/FormNames.h"
#include "framework/ui/ListPrint.h"
#include "framework/ui/ListWindowBase.h"
#include "partners/PartnerService.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class PartnerEditor;

// "往来单位管理": the partner list with its filters and commands.
class PartnerListWindow : public ListWindowBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::PartnerList;
    explicit PartnerListWindow(Database &db, QWidget *parent = nullptr);

    // "导入资料" opens the initial data import; set where that dialog lives.
    static inline std::function<bool(QWidget *, Database &)> importHandler;
    // Runs an editor modally; tests replace it to drive the editor.
    std::function<int(PartnerEditor &)> runEditor;

    QComboBox *cbType;
    QLineEdit *edtName;
    QLineEdit *edtBusiuser;
    QLineEdit *edtRegion;
    QPushButton *btnBusiuser;
    QPushButton *btnRegion;
    QPushButton *btnQuery;
    QAction *tbAddOther; // "增加其他单位"
    QAction *tbImport;
    QAction *actSetValid;
    QAction *actSetInvalid;
    QAction *actSetCustomer;
    QAction *actSetOther;

    PartnerFilter filter() const;
    void BtnQueryClick();
    void addPartner(const QString &type);
    void BtnEditClick();
    void BtnViewClick();
    void BtnDelClick();
    void setValid(bool valid);
    void setType(const QString &type);
    void print(ListPrintAction action);
    void BtnImportClick();
    void BtnBusiuserClick();
    void BtnRegionClick();

private:
    void locate(const QString &id); // that row, else the first
    void runAll(const QString &locateId);
    void runFiltered(const QString &locateId);
    QString currentValue(const QString &field) const;
    QString busiuserId_;
    QString regionId_;
};
