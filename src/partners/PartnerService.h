#pragma once

#include "Partner.h"
#include "data/Database.h"
#include "framework/ListModel.h"

#include <optional>

// The list filter of the partner window; blank parts do not filter.
struct PartnerFilter {
    QString type;       // "", "1" or "2"
    QString text;       // name or pinyin code, anywhere, any case
    QString busiuserId; // salesperson
    QString regionId;   // region code; its name may also appear in the address
    QString regionName;
};

// The rules of business partners: defaults, the pinyin code, the checks and
// the save with the opening receivable/payable items, deletion, the valid
// and type flags, and the statements of the list and the picker.
class PartnerService {
public:
    enum class Input { None, Name };
    struct Result {
        Input input = Input::None;
        QString message; // empty on success
        bool ok() const { return message.isEmpty(); }
    };

    static inline const QString kOpeningReceivable = QStringLiteral("期初应收款");
    static inline const QString kOpeningPayable = QStringLiteral("期初应付款");
    static constexpr int kPymLength = 100; // the column's width

    explicit PartnerService(Database &db) : db_(db) {}

    // A new partner as the editor starts it: today, settlement term 60 days.
    Partner newPartner(const QString &type);
    std::optional<Partner> load(const QString &id);

    // Lower-case pinyin initials of the name, cut to the column's width.
    static QString PinyinCode(const QString &name);

    // Checks and saves in one transaction. A new partner's non-zero opening
    // amounts become opening items of the receivables register; an existing
    // partner keeps its stored opening amounts and its opening items take the
    // new name. operatorId is the staff id stamped on the items.
    Result save(Partner &p, bool isNew, const QString &operatorId);

    // In use: receivable items, vouchers or periodic definitions refer to it.
    bool inUse(const QString &id);
    // Deletes; the refusal text when the partner is in use.
    QString remove(const QString &id);
    void setValid(const QString &id, bool valid);
    // The notice when the partner already has the type, else empty.
    static QString SameTypeNotice(const QString &currentType, const QString &wanted);
    void setType(const QString &id, const QString &type);

    static ListQuery ListQueryOf(const PartnerFilter &filter);
    // The picker's rows: of a type ("" = any) and salesperson, matching text.
    static ListQuery PickerQuery(const QString &type, const QString &busiuserId, const QString &text);
    // The per-department opening receivables of a partner (read-only).
    static ListQuery DeptOpeningsQuery(const QString &id);

    static inline const QString kRegionTreeSql =
        QStringLiteral("SELECT * FROM refcode WHERE is_hidden = 1 AND domain_no = '地区' ORDER BY tag");
    static QString InUseMessage();

private:
    void writeOpening(const Partner &p, const QString &ioType, Money amount, const QString &operatorId);
    Database &db_;
};
