/*
 * Runs the advanced query dialog with the subject and partner pickers plugged in and returns its
 * condition; a cancelled picker yields empty text.
 */
#include "VoucherCondition.h"

#include "SubjectDialog.h"
#include "data/Database.h"
#include "framework/ui/QueryConditionDialog.h"
#include "partners/ui/PartnerPicker.h"

std::optional<SqlCondition> AskVoucherCondition(QWidget *parent, Database &db, DateRange *range)
{
    const QDate today = db.ServerNow().date();
    QueryConditionDialog dlg(db, parent, today);
    dlg.pickSubject = [&db](QWidget *w) {
        QString s;
        return SelectSubject(w, db, QString(), s) ? s : QString();
    };
    dlg.pickPartner = [&db](QWidget *w) {
        PartnerChoice c;
        return SelectAnyPartner(w, db, false, c) ? std::pair{c.id, c.name} : std::pair<QString, QString>{};
    };
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    if (range) {
        // endDay stays 0 when the option cannot be read, so a range is still worked out from the
        // server's date taken at the start.
        int endDay = 0;
        try {
            endDay = PeriodEndDayOption(db);
        } catch (const DbError &) {
        }
        *range = DateRangeFor(dlg.input(), today, endDay);
    }
    return dlg.condition();
}
