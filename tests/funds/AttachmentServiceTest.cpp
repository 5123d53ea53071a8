/*
 * Checks how voucher attachments are numbered, renamed, deleted and read back through
 * AttachmentService, and how AttachmentWorkFolder turns one into a local working file. In the
 * service test a, c and d stay stored under V1 while a read-only service on V1 and an ordinary one
 * on V2 try to reach them. The work folder test needs no database, because materialise takes the
 * bytes from a callback.
 */
#include "support/TestDb.h"

#include "funds/AttachmentService.h"

#include <QFile>
#include <QFileInfo>

class AttachmentServiceTest : public DbTest {};
KOVREL_ENGINES(AttachmentServiceTest);

TEST_P(AttachmentServiceTest, NumbersFollowTheLargestAndReadOnlyRefuses)
{
    AttachmentService s(*db, QStringLiteral("V1"));
    const Attachment a = s.add(QStringLiteral("/home/u/收据.JPG"), QByteArray("\xff\xd8jpeg", 6));
    const Attachment b = s.add(QStringLiteral("合同.pdf"), QByteArray("%PDF-1.4"));
    const Attachment c = s.add(QStringLiteral("表.xls"), QByteArray("xls"));
    EXPECT_EQ(a.num, 1);
    EXPECT_EQ(a.docName, QStringLiteral("收据"));
    EXPECT_EQ(a.fileName, QStringLiteral("收据.JPG"));
    EXPECT_EQ(a.extension(), QStringLiteral("jpg"));
    EXPECT_EQ(s.remove(b.id), QString());
    // Number 2 left with b, but c still holds 3, so the next one is 3 + 1 and the gap stays.
    EXPECT_EQ(s.add(QStringLiteral("d.png"), QByteArray("png")).num, 4); // not count + 1 = 3
    EXPECT_EQ(AttachmentService::CountOf(*db, QStringLiteral("V1")), 3);
    EXPECT_EQ(s.content(c.id), QByteArray("xls"));
    EXPECT_EQ(s.list().front().id, a.id);
    EXPECT_THROW(s.add(QStringLiteral("empty.txt"), QByteArray()), DbError);

    // An empty result means success and a text means refusal. Outer spaces are dropped before
    // storing, and a name of spaces alone is refused.
    EXPECT_EQ(s.rename(a.id, QStringLiteral("  发票 ")), QString());
    EXPECT_EQ(s.list().front().docName, QStringLiteral("发票"));
    EXPECT_FALSE(s.rename(a.id, QStringLiteral("   ")).isEmpty());
    EXPECT_FALSE(s.rename(QStringLiteral("other"), QStringLiteral("x")).isEmpty());

    // Read-only shows itself in two ways: add has no text to return, so it throws, while rename
    // and remove return their refusal.
    AttachmentService viewer(*db, QStringLiteral("V1"), QStringLiteral("1"), true);
    EXPECT_THROW(viewer.add(QStringLiteral("x.jpg"), QByteArray("x")), DbError);
    EXPECT_FALSE(viewer.rename(a.id, QStringLiteral("y")).isEmpty());
    EXPECT_FALSE(viewer.remove(a.id).isEmpty());
    EXPECT_EQ(viewer.list().size(), 3u);
    // Another voucher's attachment is out of reach.
    AttachmentService other(*db, QStringLiteral("V2"));
    EXPECT_FALSE(other.remove(a.id).isEmpty());
    EXPECT_TRUE(other.content(a.id).isEmpty());
}

TEST(AttachmentWorkFolder, WorkingFilesNeverFollowStoredNames)
{
    AttachmentWorkFolder folder;
    ASSERT_TRUE(folder.isValid());
    // Joined to a path as they stand, the id and the file name would both climb out of the folder.
    const Attachment hostile{QStringLiteral("../../009000000000000001"), QStringLiteral("V1"), 1, QStringLiteral("../../x"),
                             QStringLiteral("../../etc/x.j/p;g"), QStringLiteral("1")};
    const QString path = folder.pathFor(hostile);
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(folder.pathFor({QStringLiteral("1"), {}, 0, {}, {}, {}})).absolutePath());
    EXPECT_FALSE(path.contains(QStringLiteral("..")));
    int writes = 0;
    // The callback runs only when no working copy exists, so the second call must leave both the
    // count and the bytes alone.
    const QString written = folder.materialise(hostile, [&] { ++writes; return QByteArray("abc"); });
    EXPECT_EQ(folder.materialise(hostile, [&] { ++writes; return QByteArray("zzz"); }), written);
    EXPECT_EQ(writes, 1); // the working copy is reused
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abc"));

    for (const char *ext : {"exe", "sh", "desktop", "bat", "js"})
        EXPECT_FALSE(AttachmentService::IsOpenableType(QString::fromLatin1(ext))) << ext;
    // The upper-case PNG shows that case does not matter.
    for (const char *ext : {"pdf", "doc", "xls", "jpg", "PNG"})
        EXPECT_TRUE(AttachmentService::IsOpenableType(QString::fromLatin1(ext))) << ext;
}
