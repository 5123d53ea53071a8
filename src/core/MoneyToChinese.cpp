/*
 * Writes an amount in Chinese capital numerals, rounded to cents. The integer digits are paired
 * with place units from left to right, runs of zeros are merged on the way, and jiao, fen and the
 * closing "整" follow.
 */
#include "MoneyToChinese.h"

QString MoneyToChinese(Money amount)
{
    static const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString kUnits = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾元");
    const QString zero = QStringLiteral("零");

    // Anything that shows as 0.00 reads as zero, never a bare "整" or "负整".
    const int64_t cents = amount.roundedCents();
    if (cents == 0)
        return QStringLiteral("零元整");

    const QString prefix = cents < 0 ? QStringLiteral("负") : QString();
    const int64_t a = cents < 0 ? -cents : cents;
    const QString intDigits = QString::number(a / 100);
    const int jiao = int(a % 100 / 10);
    const int fen = int(a % 10);

    QString text;
    if (intDigits != u"0") {
        const int n = intDigits.size();
        for (int i = 0; i < n; ++i) {
            const QChar cap = kDigits[intDigits[i].unicode() - u'0'];
            // Units align from the right, so the last digit always gets "元". The table has 13
            // places, the most integer digits this can take.
            const QChar unit = kUnits[kUnits.size() - n + i];
            if (cap == zero[0]) {
                // Dropping the previous "零" merges a run of zeros and leaves none before "万", "亿"
                // or "元": 10000 reads "壹万元整".
                if (text.endsWith(zero))
                    text.chop(1);
                if (unit == u'亿' || unit == u'万') {
                    text += unit;
                    text += zero;
                } else if (unit == u'元') {
                    text += unit;
                } else {
                    text += zero;
                }
            } else {
                text += cap;
                text += unit;
            }
        }
        // An all-zero "万" group leaves its unit right after "亿": 100000000 gives "壹亿万元", corrected
        // here to "壹亿元".
        text.replace(QStringLiteral("亿万"), QStringLiteral("亿"));
    }
    if (jiao != 0)
        text += kDigits[jiao] + QStringLiteral("角");
    // "零" marks the skipped jiao: 1050.05 ends in "元零伍分整".
    if (fen != 0)
        text += (jiao == 0 ? zero : QString()) + kDigits[fen] + QStringLiteral("分");
    return prefix + text + QStringLiteral("整");
}
