/*
 * Fills a read-only box through the picker that matches its kind, started by pick() or a
 * double-click, and keeps the chosen id behind the displayed name.
 */
#include "StatPickers.h"

#include "framework/ui/StaffPicker.h"
#include "partners/ui/PartnerPicker.h"

StatPickBox::StatPickBox(Database &db, Kind kind, QWidget *parent) : QLineEdit(parent), db_(db), kind_(kind)
{
    setReadOnly(true);
    setMaximumWidth(160);
}

// Id and name change together here; calling setText alone would leave the filter bound to the
// previous id.
void StatPickBox::setChoice(const QString &id, const QString &name)
{
    id_ = id;
    setText(name);
}

void StatPickBox::pick()
{
    if (kind_ == Kind::Staff) {
        // This picker reports no separate success flag, so its result is taken over as returned.
        const StaffChoice c = SelectStaff(this, db_);
        setChoice(c.id, c.userName);
        return;
    }
    PartnerChoice c;
    bool ok = false;
    if (kind_ == Kind::AnyPartner)
        ok = SelectAnyPartner(this, db_, true, c);
    else
        ok = SelectPartnerOfType(this, db_, kind_ == Kind::Customer ? QStringLiteral("2") : QStringLiteral("1"), false, c);
    if (ok)
        setChoice(c.id, c.name);
    else
        setChoice(QString(), QString());
}

void StatPickBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    pick();
}
