/*
 * Builds the list query for journal lines as SQL text, bound values and a sort order; nothing is
 * executed here. The fixed SELECT comes first, then either the advanced condition or the date
 * range with its optional filters. Each placeholder's value is added in the same order as its
 * text, because binding is positional.
 */
#include "JournalDetail.h"

ListQuery JournalDetailQuery(const DetailFilter &f)
{
    ListQuery q;
    // The joins are LEFT JOINs so that a line whose account, person or department has no match
    // still appears, with an empty name.
    q.sql = QStringLiteral(
        "SELECT ci.id AS id, ci.io_type AS io_type, CASE ci.io_type WHEN '0' THEN '平' WHEN '1' THEN '借' "
        "WHEN '2' THEN '贷' END AS io_name, ci.charge_type AS charge_type, ci.bill_no AS bill_no, "
        "ci.client_id AS client_id, ci.client_name AS client_name, ci.pay_type AS pay_type, ci.pay_source AS pay_source, "
        "ci.inout_date AS inout_date, ci.handleuser_id AS handleuser_id, ci.invoice_no AS invoice_no, ci.state AS state, "
        "ci.note AS note, ci.summary AS summary, ci.dept_id AS dept_id, ci.busiuser_id AS busiuser_id, "
        "ci.bank_id AS bank_id, ci.voucher_word AS voucher_word, ci.voucher_no AS voucher_no, ci.in_money AS in_money, "
        "ci.out_money AS out_money, ci.end_money AS end_money, ci.subject AS subject, ci.derate_money AS derate_money, "
        "ci.ought_money AS ought_money, ci.project AS project, b.bank_name AS bank_name, "
        "u1.user_name AS handleuser_name, u2.user_name AS busiuser_name, d.dept_name AS dept_name "
        "FROM charge_inout ci LEFT JOIN bankinfo b ON ci.bank_id = b.id LEFT JOIN userinfo u1 ON ci.handleuser_id = u1.id "
        "LEFT JOIN userinfo u2 ON ci.busiuser_id = u2.id LEFT JOIN deptinfo d ON ci.dept_id = d.id");
    if (f.advanced) {
        q.sql += f.advanced->where();
        q.params = f.advanced->params;
    } else {
        q.sql += QStringLiteral(" WHERE ci.inout_date >= ? AND ci.inout_date < ?");
        // The upper bound is exclusive: with `to` at 31 March it is 1 April 00:00, so a line at
        // 18:30 on 31 March is still included.
        q.params = {f.from.startOfDay(), f.to.addDays(1).startOfDay()};
        // Blank text and "全部" both mean no filter. Trimming serves this test only; the value is
        // bound as given.
        if (!f.voucherWord.trimmed().isEmpty() && f.voucherWord != u"全部") {
            q.sql += QStringLiteral(" AND ci.voucher_word = ?");
            q.params << f.voucherWord;
        }
        if (!f.chargeType.trimmed().isEmpty() && f.chargeType != u"全部") {
            q.sql += QStringLiteral(" AND ci.charge_type = ?");
            q.params << f.chargeType;
        }
    }
    // The journal's own order: moment, then the later-saved line first.
    q.orderBy = QStringLiteral("inout_date, id DESC");
    return q;
}
