#pragma once

#include "data/FormNames.h"
#include "framework/ListModel.h"
#include "framework/ui/DialogBase.h"

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class ListGrid;

// What a partner picker hands back.
struct PartnerChoice {
    QString id;
    QString name;
    QString telephone; // SelectPartnerWithDetails: "mobile/telephone" when a mobile is known
    QString address;
    QString sendType;
    QString busiuserId;
};

// The partner picker: search by name or pinyin code, choose, or add one.
class PartnerPicker : public DialogBase {
    Q_OBJECT
public:
    static constexpr QLatin1StringView kFormName = FormName::PartnerPicker;
    PartnerPicker(Database &db, QWidget *parent = nullptr);

    // type "1"/"2" or empty for any partner; busiuserId limits to one salesperson.
    // search: the text the list starts filtered by (what was typed into the
    // box that opened the picker).
    void setup(const QString &type, const QString &busiuserId, bool allowAdding, const QString &search = QString());
    // The chosen row; empty before a choice.
    PartnerChoice choice() const { return choice_; }
    QString mobileOfChoice() const { return mobile_; }

    QLabel *lblPrompt;
    QLineEdit *edtSearch;
    ListGrid *grid;
    ListModel *model;
    QPushButton *btnSelect;
    QPushButton *btnCancel;
    QPushButton *btnAdd;
    QAction *actAddCustomer; // "新增客户"
    QAction *actAddSupplier; // "新增供应商"

    void BtnSelectClick();
    // Opens the editor for a new partner of the type and shows it here.
    void addPartner(const QString &type);

private:
    void run(const ListQuery &q);

    Database &db_;
    QString type_;
    QString busiuserId_;
    PartnerChoice choice_;
    QString mobile_;
};

// Partners of a type ("1" suppliers, "2" customers): id, name and telephone.
bool SelectPartnerOfType(QWidget *parent, Database &db, const QString &type, bool allowAdding, PartnerChoice &out);
// Partners of a type and, when busiuserId is given, of that salesperson
// (busiuserId also receives the chosen partner's salesperson): id, name,
// telephone text, address, delivery method and salesperson.
bool SelectPartnerWithDetails(QWidget *parent, Database &db, const QString &type, QString &busiuserId,
                              bool allowAdding, PartnerChoice &out);
// Any partner: id and name.
bool SelectAnyPartner(QWidget *parent, Database &db, bool allowAdding, PartnerChoice &out,
                      const QString &search = QString());
