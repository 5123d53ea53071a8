#pragma once

#include "core/Money.h"

#include <QDate>
#include <QString>

// An acceptance draft (承兑汇票) received by the company, with the one
// disposal that took it out of the company's hands.
struct Draft {
    // state codes
    static inline const QString kHeld = QStringLiteral("0");
    static inline const QString kTransferred = QStringLiteral("1");
    static inline const QString kCollected = QStringLiteral("2");
    static inline const QString kDiscounted = QStringLiteral("3");

    QString id;
    QString billNo;
    QString acceptBank;  // accepting bank
    QString holdUser;    // previous holder or transferor
    QString createUser;  // drawer
    QString receiveUser; // payee on the face
    QString endorseUser; // endorsement text
    QDate createDate;    // issue date
    QDate expireDate;    // due date
    Money createMoney;   // face amount
    QDate registerDate;  // date received
    QString registerUser;
    QString summary;

    // The disposal: endorsee, collecting bank or payer, by the state.
    QString acceptUser;
    QDate acceptDate;
    Money acceptMoney;
    QString handleuser;
    QString note;

    QString state = kHeld;

    bool operator==(const Draft &) const = default;

    // "持有中", "已转让", "已托收", "已贴现"; empty for an unknown code.
    static QString StateWord(const QString &code);
    static QString StateCodeOfWord(const QString &word);
};

// What the draft dialog does with a draft; the digit is also the state a
// disposal leaves and the print group's suffix.
enum class DraftMode { Register = 0, Transfer = 1, Collection = 2, Discount = 3 };

inline QString ModeDigit(DraftMode mode)
{
    return QString::number(int(mode));
}

// The mode that shows a draft in the state: its disposal, or the draft alone while held.
inline DraftMode ModeOfState(const QString &state)
{
    if (state == Draft::kTransferred)
        return DraftMode::Transfer;
    if (state == Draft::kCollected)
        return DraftMode::Collection;
    if (state == Draft::kDiscounted)
        return DraftMode::Discount;
    return DraftMode::Register;
}
