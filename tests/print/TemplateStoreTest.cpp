/*
 * Tests the template store and the printing built on it against a database of report templates.
 * Rows belong to a group, and printing with a group takes its default row or else the first one
 * read. The tests follow a template from adding or importing it, through choosing a default, to
 * parsing and preparing a report from its content. They also pin which rows may be deleted, which
 * files an import refuses and how missing system templates are put back. Group names are given in
 * differing letter case, because lookups must ignore it.
 */
#include "support/TestDb.h"

#include "print/PrintData.h"
#include "print/PrintJob.h"
#include "print/ReportEngine.h"
#include "print/SystemTemplates.h"
#include "print/TemplateStore.h"

#include <QFile>

namespace {

// Holds the header line, a page setting and a body section. The import test below shows that the
// header line by itself is not accepted as a template.
const QByteArray kContent = "KOVREL-TEMPLATE 1\npage: A4 portrait\n[[body]]\n<p>{{title}}</p>\n";

class TemplateStoreTest : public DbTest {
protected:
    // Returns the new row's id, which SetDefault and Delete take. Rows are of the user kind unless
    // a caller asks otherwise, so they stay deletable.
    QString add(const QString &group, const QString &name, const QString &kind = TemplateStore::kKindUser)
    {
        return TemplateStore::Add(*db, group, name, QString(), kContent, kind);
    }
    // Returns a list rather than one name so that a group with two flagged defaults fails the
    // comparison instead of hiding the second.
    QStringList defaults(const QString &group)
    {
        QStringList names;
        for (const TemplateRow &r : TemplateStore::Read(*db, group))
            if (r.isDefaultRow())
                names << r.reportName;
        return names;
    }
};

TEST_P(TemplateStoreTest, NoDefaultPrintsWithTheFirstReadAndGroupsCompareInUpperCase)
{
    // An empty group gives no choice at all, so a caller must test the result before using it.
    EXPECT_FALSE(TemplateStore::Choose(TemplateStore::Read(*db, "TFrm_Nothing")));
    add("TFrm_Test", "甲");
    add("TFRM_TEST", "乙");
    const auto rows = TemplateStore::Read(*db, "tfrm_test");
    ASSERT_EQ(rows.size(), 2);
    // Neither row is flagged as default, so the choice falls back to read order, and 甲 was added
    // first.
    EXPECT_EQ(TemplateStore::Choose(rows)->reportName, "甲");
    const TemplateRow r = rows[0];
    EXPECT_EQ(r.kind, "1");
    EXPECT_EQ(r.type, "2");
    EXPECT_EQ(r.isDefault, "0");
    EXPECT_EQ(r.content, kContent);
    EXPECT_EQ(r.modifyDate.date(), db->ServerNow().date());
    EXPECT_EQ(r.rid.size(), 18);
}

TEST_P(TemplateStoreTest, SetDefaultClearsOnlyItsOwnGroup)
{
    const QString a = add("TFrm_A", "A1");
    const QString a2 = add("TFrm_A", "A2");
    const QString b = add("TFrm_B", "B1");
    TemplateStore::SetDefault(*db, a, "TFrm_A");
    TemplateStore::SetDefault(*db, b, "TFrm_B");
    // Passing the group in lower case checks that clearing the old default ignores case. An exact
    // match would leave A1 flagged, and defaults would return both A1 and A2.
    TemplateStore::SetDefault(*db, a2, "tfrm_a");
    EXPECT_EQ(defaults("TFrm_A"), QStringList{"A2"});
    EXPECT_EQ(defaults("TFrm_B"), QStringList{"B1"});
    EXPECT_EQ(TemplateStore::Choose(TemplateStore::Read(*db, "TFrm_A"))->reportName, "A2");
    // The system voucher template stays the default of its group.
    EXPECT_EQ(defaults("TFrm_ChargeInfo"), QStringList{"凭证打印"});
}

TEST_P(TemplateStoreTest, SystemTemplatesCannotBeDeletedUserTemplatesCan)
{
    // value(0) gives a blank row when the group is empty, so the assertion on the next line stops
    // the test before it works with an empty id.
    const QString sys = TemplateStore::Read(*db, "TFrm_ChargeInfo").value(0).rid;
    ASSERT_FALSE(sys.isEmpty());
    const QString user = add("TFrm_ChargeInfo", "我的凭证");
    EXPECT_EQ(TemplateStore::Delete(*db, sys), TemplateStore::DeleteResult::SystemRefused);
    EXPECT_EQ(TemplateStore::Delete(*db, user), TemplateStore::DeleteResult::Deleted);
    // Deleting the same id twice tells a missing row apart from a refused one. The single row left
    // afterwards is the system template.
    EXPECT_EQ(TemplateStore::Delete(*db, user), TemplateStore::DeleteResult::NotFound);
    EXPECT_EQ(TemplateStore::Read(*db, "TFrm_ChargeInfo").size(), 1);
}

TEST_P(TemplateStoreTest, ExportThenImportGivesANewUserTemplateWithIdenticalBytes)
{
    const TemplateRow sys = TemplateStore::Read(*db, "TFrm_Book_Cash3").value(0);
    ASSERT_TRUE(sys.isSystem());
    const QString file = dir.filePath("账本.rmf");
    QString error;
    ASSERT_TRUE(TemplateStore::Export(sys.content, file, &error)) << error.toStdString();
    // The import writes to the group that already holds the system template. It must therefore
    // create a row with its own id and the user kind, which is what makes the final delete
    // succeed.
    const auto rid = TemplateStore::Import(*db, "TFrm_Book_Cash3", "现金账本", file, &error);
    ASSERT_TRUE(rid) << error.toStdString();
    const auto copy = TemplateStore::ReadOne(*db, *rid);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->content, sys.content);
    EXPECT_EQ(copy->kind, "1");
    EXPECT_EQ(copy->reportName, "现金账本");
    EXPECT_EQ(copy->className, "TFrm_Book_Cash3");
    EXPECT_NE(copy->rid, sys.rid);
    EXPECT_EQ(TemplateStore::Delete(*db, *rid), TemplateStore::DeleteResult::Deleted);
}

TEST_P(TemplateStoreTest, ImportRefusesWhatIsNotATemplate)
{
    const QString file = dir.filePath("bad.rmf");
    // The three inputs are a PNG signature, an empty file and a bare template header without a
    // body. The last shows that recognising the first line is not enough.
    for (const QByteArray &bytes : {QByteArray("\x89PNG\r\n\x1a\n...."), QByteArray(), QByteArray("KOVREL-TEMPLATE 1\n")}) {
        QFile f(file);
        // Truncating lets the three inputs share one path without leftovers from a longer one. The
        // file is closed before the import so that the buffered bytes are on disk when it is read.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QString error;
        EXPECT_FALSE(TemplateStore::Import(*db, "TFrm_X", "x", file, &error));
        EXPECT_TRUE(error.contains("不是")) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(TemplateStore::Import(*db, "TFrm_X", "x", dir.filePath("missing.rmf"), &error));
    EXPECT_TRUE(TemplateStore::Read(*db, "TFrm_X").isEmpty());
}

TEST_P(TemplateStoreTest, EveryNewSetHoldsTheSystemTemplatesAndEachPrints)
{
    PrintSources src;
    src.company = CompanyRecord(*db);
    EXPECT_EQ(src.company.value(0, "licence_name"), "测试单位");
    for (const SystemTemplate &t : SystemTemplateList()) {
        const auto rows = TemplateStore::Read(*db, t.group);
        // Exactly one row is expected per group, so two entries of the system list sharing a group
        // would fail here, as would a template that was not installed.
        ASSERT_EQ(rows.size(), 1) << t.group.toStdString();
        EXPECT_TRUE(rows[0].isSystem());
        EXPECT_TRUE(rows[0].isDefaultRow());
        EXPECT_EQ(rows[0].reportName, t.name);
        TemplateError error;
        const auto tmpl = ReportTemplate::parse(rows[0].content, &error);
        ASSERT_TRUE(tmpl) << t.group.toStdString() << ": " << error.text().toStdString();
        src.title = t.name;
        const auto report = PreparedReport::prepare(*tmpl, src, &error);
        ASSERT_TRUE(report) << t.group.toStdString() << ": " << error.text().toStdString();
        // The sources carry just the company and a title, so this also checks that a template
        // copes with having no data rows and still gives one page.
        EXPECT_EQ(report->pageCount(), 1) << t.group.toStdString();
    }
}

TEST_P(TemplateStoreTest, PrintingPicksTheDefaultAndNamesWhatStopsIt)
{
    PrintSources src;
    // The amount is a money field, so 12.5 must come out as 12.50 in the body checked at the end.
    src.main = PrintTable::record({{"amount", PrintFieldKind::Money}}, {M("12.5").toDb()});
    // No template: the notice, and nothing to print.
    PrintJob none = PrepareByTemplate(*db, "TFrm_Nothing", src);
    EXPECT_EQ(none.status, PrintJob::Status::NoTemplate);
    EXPECT_EQ(none.message(), "没有设置报表模板，请设置报表后再执行打印操作！");
    EXPECT_EQ(none.report, nullptr);

    // A new template is empty until designed.
    const QString empty = TemplateStore::Add(*db, "TFrm_P", "空", QString(), QByteArray());
    EXPECT_EQ(PrepareByTemplate(*db, "TFrm_P", src).status, PrintJob::Status::EmptyTemplate);

    // A faulty default prints nothing and says where the fault is.
    const QString faulty = TemplateStore::Add(*db, "TFrm_P", "坏", QString(), "KOVREL-TEMPLATE 1\n[[body]]\n{{#RMDBDataSet1}}\n");
    // The group now holds the empty template and the faulty one. Making the faulty one the default
    // ensures that it is picked, rather than the empty one added first.
    TemplateStore::SetDefault(*db, faulty, "TFrm_P");
    PrintJob bad = PrepareByTemplate(*db, "TFrm_P", src);
    EXPECT_EQ(bad.status, PrintJob::Status::Faulty);
    EXPECT_TRUE(bad.message().contains("第 3 行")) << bad.message().toStdString();

    // The starter of an empty template prints the data with the company.
    TemplateStore::SaveContent(*db, empty, StarterTemplate(src).serialize());
    TemplateStore::SetDefault(*db, empty, "TFrm_P");
    PrintJob good = PrepareByTemplate(*db, "TFrm_P", src);
    ASSERT_EQ(good.status, PrintJob::Status::Ready) << good.message().toStdString();
    EXPECT_EQ(good.report->title(), "空");
    EXPECT_TRUE(good.report->bodyHtml().contains("12.50"));
    EXPECT_TRUE(good.report->headerHtml(1, 1).contains("测试单位"));
}

TEST_P(TemplateStoreTest, OpeningAnOlderSetAddsOnlyTheMissingSystemTemplates)
{
    // An older set: one group lacks its system template and its operator has
    // chosen a template of their own; another group lacks its template entirely.
    db->exec("DELETE FROM reportinfo WHERE UPPER(class_name) IN ('TFRM_CASHLIST', 'TFRM_BANKLIST')");
    add("TFrm_CashList", "我的格式");
    TemplateStore::SetDefault(*db, TemplateStore::Read(*db, "TFrm_CashList")[0].rid, "TFrm_CashList");
    // Counted after the deletion and after the operator's own template is added, so the expected
    // growth is exactly the two system templates. The install runs twice to show that a second run
    // adds nothing.
    const int before = db->scalar("SELECT COUNT(*) FROM reportinfo").toInt();

    InstallMissingSystemTemplates(*db);
    InstallMissingSystemTemplates(*db);

    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM reportinfo").toInt(), before + 2);
    // The restored template must not take over a group that already has a default. The other group
    // was empty, so there the restored template becomes the default itself.
    EXPECT_EQ(defaults("TFrm_CashList"), QStringList{"我的格式"});
    EXPECT_EQ(defaults("TFrm_BankList"), QStringList{"银行日记账明细打印"});
    EXPECT_EQ(TemplateStore::Read(*db, "TFrm_CashList").size(), 2);
}

KOVREL_ENGINES(TemplateStoreTest);

} // namespace
