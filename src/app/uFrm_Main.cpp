/*
 * Fills the main frame once, at construction: it reads the company name and the table count from
 * the open database, the set and operator names from the session, and shows them in one label.
 * Nothing refreshes them later.
 */
#include "uFrm_Main.h"

#include "data/Database.h"
#include "data/Session.h"

#include <QLabel>
#include <QSqlQuery>
#include <QStatusBar>
#include <QVBoxLayout>

TFrm_Main::TFrm_Main(Database &db, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Kovrel财务出纳记账系统"));
    const Session &s = CurrentSession();
    const QString company = db.scalar(QStringLiteral("SELECT low_value FROM refcode WHERE domain_no = ?"),
                                      {QStringLiteral("使用用户")}).toString();
    // The catalogue differs by engine: PostgreSQL counts the current schema, including views,
    // SQLite its tables.
    const int tables = db.scalar(db.isPostgres()
        ? QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema()")
        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(QStringLiteral("<h2>Kovrel财务出纳记账系统</h2>"), central);
    // The label reads its text as HTML, so names are escaped; a "<" in a company name would
    // otherwise start a tag.
    auto *info = new QLabel(QStringLiteral("使用单位：%1<br>帐套：%2<br>数据表：%3 个<br>当前用户：%4")
                                .arg(company.toHtmlEscaped(), s.DbName.toHtmlEscaped())
                                .arg(tables)
                                .arg(s.OperatorName.toHtmlEscaped()),
                            central);
    layout->addWidget(title);
    layout->addWidget(info);
    layout->addStretch();
    setCentralWidget(central);
    statusBar()->showMessage(QStringLiteral(" 欢迎使用Kovrel财务出纳记账系统"));
    resize(900, 600);
}
