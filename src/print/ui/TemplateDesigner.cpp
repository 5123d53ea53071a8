/*
 * Edits one print template beside a live preview of it on the caller's data. The controls hold the
 * template: load() fills them and currentTemplate() reads them back. An edit restarts the refresh_
 * timer, and refreshPreview then serializes, parses and prepares the template, leaving either new
 * page images or an error in lblError. BtnSaveClick refuses while that label has text; otherwise
 * it keeps the bytes in savedContent_ and emits saved(). closeEvent compares the controls with
 * those same bytes to decide whether to ask.
 */
#include "TemplateDesigner.h"

#include "print/PrintJob.h"
#include "print/ReportEngine.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// HTML tags grey-blue, mustache tags bold: sections green, fields purple.
class TemplateHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Runs on one line of text at a time, so a tag broken over two lines stays uncoloured. The
    // HTML pass comes first and the mustache pass second, because a later setFormat replaces the
    // earlier one: in <td class="{{x}}"> the inner tag ends up purple and bold, the rest
    // grey-blue.
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression html(QStringLiteral("</?[A-Za-z][^>]*>"));
        static const QRegularExpression tag(QStringLiteral("\\{\\{\\{?[^}]*\\}?\\}\\}"));
        QTextCharFormat htmlFormat;
        htmlFormat.setForeground(QColor(0x4a, 0x6f, 0x9c));
        for (auto it = html.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), htmlFormat);
        }
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QTextCharFormat f;
            f.setFontWeight(QFont::Bold);
            const QString t = m.captured();
            // The character after the two braces tells the kind: "#" in {{#rows}} makes it a
            // section, while a letter, or the third brace of {{{x}}}, falls to the field colour.
            const QChar kind = t.size() > 2 ? t.at(2) : QChar();
            f.setForeground(kind == u'#' || kind == u'/' || kind == u'^' ? QColor(0x1b, 0x7f, 0x3b) : QColor(0x8e, 0x24, 0xaa));
            setFormat(int(m.capturedStart()), int(m.capturedLength()), f);
        }
        // Applies to the very first line of the document only, and paints over whatever colours it
        // got above.
        if (text.trimmed().startsWith(u'#') && currentBlock().blockNumber() == 0)
            setFormat(0, int(text.size()), QColor(Qt::gray));
    }
};

// Forms a field offers beyond its own value.
QStringList formsOf(const PrintField &f)
{
    // The tree gets one entry for each form returned. A money field named total gives total,
    // total_fmt, total_nz and total_cn; a date field named made gives made and made_date.
    switch (f.kind) {
    case PrintFieldKind::Money:
        return {f.name, f.name + QStringLiteral("_fmt"), f.name + QStringLiteral("_nz"), f.name + QStringLiteral("_cn")};
    case PrintFieldKind::DateTime:
        return {f.name, f.name + QStringLiteral("_date")};
    default:
        return {f.name};
    }
}

// Pairs of suffix and explanation. A suffix added in formsOf needs its pair here, or its tree
// entry shows no explanation.
const char *kFormHelp[][2] = {
    {"_fmt", "金额 #,##0.00"}, {"_nz", "金额，为零时空白"}, {"_cn", "金额大写"}, {"_date", "日期 yyyy-mm-dd"},
};

QString helpOf(const QString &form)
{
    // Goes by the ending of the name alone and takes the first pair that fits; a plain field name
    // gets an empty text.
    for (const auto &h : kFormHelp)
        if (form.endsWith(QLatin1String(h[0])))
            return QString::fromUtf8(h[1]);
    return {};
}

// Item data, on column 0, with the text that a double click inserts. Empty means that the item
// inserts nothing.
constexpr int kInsertRole = Qt::UserRole + 1;

} // namespace

TemplateDesigner::TemplateDesigner(const TemplateRow &row, PrintSources sources, QWidget *parent)
    : QDialog(parent), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("TemplateDesigner"));
    setWindowTitle(QStringLiteral("设计打印模板 - %1%2").arg(row.reportName, row.isSystem() ? QStringLiteral("（系统模板，保存时另存为用户模板）") : QString()));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1200, 800);
    // Must come before fillFields and the first preview, which both read sources_. With no company
    // fields given, a single record with licence_name stands in, so the RMDataParam branch of the
    // tree still has an entry.
    if (sources_.company.fields.isEmpty())
        sources_.company = PrintTable::record({{"licence_name"}}, {QString()});
    sources_.title = row.reportName;

    // Page settings.
    cbPage = new QComboBox(this);
    // Editable, so that a custom size such as 241x140 can be typed besides the listed names. What
    // is typed is checked only when the template is parsed, not here.
    cbPage->setEditable(true);
    cbPage->addItems(ReportTemplate::pageSizeNames());
    cbPage->setToolTip(QStringLiteral("纸张：A3、A4、A5、B5、Letter、Legal，或 宽x高（毫米），如 241x140"));
    cbOrientation = new QComboBox(this);
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    auto *settings = new QHBoxLayout;
    settings->addWidget(new QLabel(QStringLiteral("纸张："), this));
    settings->addWidget(cbPage);
    settings->addWidget(cbOrientation);
    const char *marginNames[] = {"上", "右", "下", "左"};
    // The order top, right, bottom, left is fixed by the labels; load() and currentTemplate()
    // index edtMargins by it.
    for (int i = 0; i < 4; ++i) {
        edtMargins[i] = new QDoubleSpinBox(this);
        edtMargins[i]->setRange(0, 100);
        edtMargins[i]->setDecimals(1);
        edtMargins[i]->setSuffix(QStringLiteral(" mm"));
        settings->addWidget(new QLabel(QString::fromUtf8(marginNames[i]) + QStringLiteral("边距："), this));
        settings->addWidget(edtMargins[i]);
    }
    edtRowsPerPage = new QSpinBox(this);
    edtRowsPerPage->setRange(0, 500);
    edtRowsPerPage->setToolTip(QStringLiteral("大于 0 时，主数据按此行数分页，模板用 {{#pages}} 逐页输出，可写承前页、过次页"));
    settings->addWidget(new QLabel(QStringLiteral("每页行数："), this));
    settings->addWidget(edtRowsPerPage);
    settings->addStretch();

    // Editors.
    edtBody = newEditor();
    edtHeader = newEditor();
    edtFooter = newEditor();
    tabs_ = new QTabWidget(this);
    tabs_->addTab(edtBody, QStringLiteral("正文"));
    tabs_->addTab(edtHeader, QStringLiteral("页眉"));
    tabs_->addTab(edtFooter, QStringLiteral("页脚"));
    lblError = new QLabel(this);
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color:#c00000"));
    auto *editorPane = new QWidget(this);
    auto *editorLayout = new QVBoxLayout(editorPane);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(tabs_, 1);
    editorLayout->addWidget(lblError);

    // Fields.
    treeFields = new QTreeWidget(this);
    treeFields->setHeaderLabels({QStringLiteral("可用字段（双击插入）"), QStringLiteral("说明")});
    treeFields->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(treeFields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { insertField(item); });
    fillFields();

    // Preview.
    lblPreview = new QLabel(this);
    lblPreview->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblPreview->setStyleSheet(QStringLiteral("background:#808080"));
    previewArea_ = new QScrollArea(this);
    previewArea_->setWidget(lblPreview);
    previewArea_->setWidgetResizable(true);
    edtPreviewPage = new QSpinBox(this);
    edtPreviewPage->setPrefix(QStringLiteral("第 "));
    edtPreviewPage->setSuffix(QStringLiteral(" 页"));
    edtPreviewPage->setMinimum(1);
    // The spin box counts pages from 1, showPage from 0.
    connect(edtPreviewPage, &QSpinBox::valueChanged, this, [this](int p) { showPage(p - 1); });
    auto *previewPane = new QWidget(this);
    auto *previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    auto *previewBar = new QHBoxLayout;
    previewBar->addWidget(new QLabel(QStringLiteral("预览："), this));
    previewBar->addWidget(edtPreviewPage);
    previewBar->addStretch();
    previewLayout->addLayout(previewBar);
    previewLayout->addWidget(previewArea_, 1);

    auto *split = new QSplitter(this);
    split->addWidget(treeFields);
    split->addWidget(editorPane);
    split->addWidget(previewPane);
    split->setSizes({240, 520, 440});

    auto *buttons = new QDialogButtonBox(this);
    auto *btnSave = buttons->addButton(QStringLiteral("保存(&S)"), QDialogButtonBox::AcceptRole);
    auto *btnClose = buttons->addButton(QStringLiteral("关闭(&C)"), QDialogButtonBox::RejectRole);
    // Saving leaves the dialog open, since nothing here connects the button box's accepted signal.
    connect(btnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    // close() sends a close event, so closeEvent gets to ask about unsaved changes.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(split, 1);
    layout->addWidget(buttons);

    // An empty template starts from one that prints the data.
    const auto parsed = ReportTemplate::parse(row.content);
    load(parsed ? *parsed : StarterTemplate(sources_));
    // With a starter template loaded nothing counts as saved yet, so closing the dialog without
    // touching it still asks.
    savedContent_ = parsed ? row.content : QByteArray();

    // Each change starts the half second anew, so the preview is rebuilt once typing pauses and
    // not at every key. The signals are connected after load(), which would otherwise set the
    // timer off while filling the controls.
    refresh_.setSingleShot(true);
    refresh_.setInterval(500);
    connect(&refresh_, &QTimer::timeout, this, &TemplateDesigner::refreshPreview);
    for (QPlainTextEdit *e : {edtBody, edtHeader, edtFooter})
        connect(e, &QPlainTextEdit::textChanged, &refresh_, qOverload<>(&QTimer::start));
    connect(cbPage, &QComboBox::currentTextChanged, &refresh_, qOverload<>(&QTimer::start));
    connect(cbOrientation, &QComboBox::currentIndexChanged, &refresh_, qOverload<>(&QTimer::start));
    for (QDoubleSpinBox *m : edtMargins)
        connect(m, &QDoubleSpinBox::valueChanged, &refresh_, qOverload<>(&QTimer::start));
    // The overload without arguments is picked on purpose here: start(int) would take the new row
    // count as the interval, so 30 rows would mean 30 ms from then on.
    connect(edtRowsPerPage, &QSpinBox::valueChanged, &refresh_, qOverload<>(&QTimer::start));
    refreshPreview();
}

QPlainTextEdit *TemplateDesigner::newEditor()
{
    auto *e = new QPlainTextEdit(this);
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    e->setFont(mono);
    e->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document is the highlighter's parent and deletes it, so no pointer is kept.
    new TemplateHighlighter(e->document());
    return e;
}

// The inverse of currentTemplate(); a setting added to one needs its line in the other, or it is
// lost on saving. The spin boxes clamp and round what they are given: a margin of 120 becomes 100,
// and margins keep one decimal.
void TemplateDesigner::load(const ReportTemplate &t)
{
    edtBody->setPlainText(t.body);
    edtHeader->setPlainText(t.header);
    edtFooter->setPlainText(t.footer);
    cbPage->setCurrentText(t.pageSize);
    cbOrientation->setCurrentIndex(t.orientation == QPageLayout::Landscape ? 1 : 0);
    edtMargins[0]->setValue(t.marginsMm.top());
    edtMargins[1]->setValue(t.marginsMm.right());
    edtMargins[2]->setValue(t.marginsMm.bottom());
    edtMargins[3]->setValue(t.marginsMm.left());
    edtRowsPerPage->setValue(t.rowsPerPage);
}

ReportTemplate TemplateDesigner::currentTemplate() const
{
    ReportTemplate t;
    t.pageSize = cbPage->currentText().trimmed();
    t.orientation = cbOrientation->currentIndex() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
    // QMarginsF takes left, top, right, bottom, while the boxes run top, right, bottom, left.
    // Boxes holding 10, 15, 20, 25 therefore give QMarginsF(25, 10, 15, 20).
    t.marginsMm = QMarginsF(edtMargins[3]->value(), edtMargins[0]->value(), edtMargins[1]->value(), edtMargins[2]->value());
    t.rowsPerPage = edtRowsPerPage->value();
    t.header = edtHeader->toPlainText();
    t.body = edtBody->toPlainText();
    t.footer = edtFooter->toPlainText();
    return t;
}

QString TemplateDesigner::errorText() const
{
    return lblError->text();
}

void TemplateDesigner::fillFields()
{
    struct Source {
        QString name;
        QString caption;
        const PrintTable *table;
    };
    // The data set names are what templates refer to, and the number of the parameters depends on
    // the second list: they are RMDBDataSet3 when there is one and RMDBDataSet2 when there is not.
    QList<Source> list{{QStringLiteral("RMDBDataSet1"), QStringLiteral("主数据"), &sources_.main}};
    if (sources_.second) {
        list.append({QStringLiteral("RMDBDataSet2"), QStringLiteral("第二列表"), &*sources_.second});
        list.append({QStringLiteral("RMDBDataSet3"), QStringLiteral("打印参数"), &sources_.params});
    } else {
        list.append({QStringLiteral("RMDBDataSet2"), QStringLiteral("打印参数"), &sources_.params});
    }
    list.append({QStringLiteral("RMDataParam"), QStringLiteral("单位信息"), &sources_.company});
    for (const Source &s : list) {
        auto *top = new QTreeWidgetItem(treeFields, {s.name, s.caption});
        const bool rows = !s.table->single;
        // A list repeats between {{#name}} and {{/name}}; a record is read by name.field.
        top->setData(0, kInsertRole, rows ? QStringLiteral("{{#%1}}\n\n{{/%1}}").arg(s.name) : QString());
        for (const PrintField &f : s.table->fields)
            for (const QString &form : formsOf(f)) {
                auto *item = new QTreeWidgetItem(top, {form, helpOf(form)});
                // Inside a list's section the field name is enough, so a list field inserts
                // {{total_fmt}}. A record has no section around it and needs its name in front, as
                // in {{RMDataParam.licence_name}}.
                item->setData(0, kInsertRole, rows ? QStringLiteral("{{%1}}").arg(form) : QStringLiteral("{{%1.%2}}").arg(s.name, form));
            }
        if (rows)
            new QTreeWidgetItem(top, {QStringLiteral("RecNO"), QStringLiteral("行号")});
        // Sources with 20 fields or more start folded, to keep the others in sight.
        top->setExpanded(s.table->fields.size() < 20);
    }
    auto *helpers = new QTreeWidgetItem(treeFields, {QStringLiteral("其他"), QString()});
    // Each entry is the text to insert, the name shown and the explanation. The last one inserts a
    // whole skeleton for paged rows.
    const char *items[][3] = {
        {"{{title}}", "title", "模板名称"},
        {"{{printDate}}", "printDate", "打印日期"},
        {"{{count}}", "count", "主数据行数"},
        {"{{sum.字段_fmt}}", "sum", "主数据金额合计"},
        {"{{page}}", "page", "页码（页眉页脚）"},
        {"{{pageCount}}", "pageCount", "总页数（页眉页脚）"},
        {"{{#pages}}\n{{#hasCarry}}承前页{{/hasCarry}}\n{{#rows}}\n\n{{/rows}}\n{{#hasNext}}过次页{{/hasNext}}\n{{/pages}}",
         "pages", "按每页行数分页"},
    };
    for (const auto &h : items) {
        auto *item = new QTreeWidgetItem(helpers, {QString::fromUtf8(h[1]), QString::fromUtf8(h[2])});
        item->setData(0, kInsertRole, QString::fromUtf8(h[0]));
    }
    helpers->setExpanded(true);
    for (QTreeWidgetItem *it = treeFields->topLevelItem(0); it; it = treeFields->itemBelow(it))
        if (it->data(0, kInsertRole).toString().isEmpty() && it->parent())
            it->setData(0, kInsertRole, QStringLiteral("{{%1}}").arg(it->text(0)));
}

void TemplateDesigner::insertField(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString text = item->data(0, kInsertRole).toString();
    if (text.isEmpty())
        return;
    // The tabs hold nothing but the three editors from newEditor, so the cast succeeds. The text
    // goes in at the cursor of the section on show and replaces a selection there.
    auto *editor = qobject_cast<QPlainTextEdit *>(tabs_->currentWidget());
    editor->insertPlainText(text);
    editor->setFocus();
}

void TemplateDesigner::refreshPreview()
{
    // Direct calls, from the constructor and from saving, make a waiting refresh needless.
    refresh_.stop();
    const ReportTemplate t = currentTemplate();
    TemplateError error;
    // Through the text form, so the preview shows exactly what will be saved.
    const auto parsed = ReportTemplate::parse(t.serialize(), &error);
    std::unique_ptr<PreparedReport> report;
    // A parse failure leaves report null with the reason already in error, so both kinds of
    // failure end in the one branch below.
    if (parsed)
        report = PreparedReport::prepare(*parsed, sources_, &error);
    if (!report) {
        lblError->setText(error.text());
        return; // the last good preview stays
    }
    // An empty label is the sign of a good template that BtnSaveClick tests, so it must be cleared
    // on success.
    lblError->clear();
    // Replaced before the maximum changes, because lowering it can move the spin box and call
    // showPage right away. Going from 5 pages to 3 while on page 5 sets the box to 3 and shows
    // pages_[2].
    pages_ = report->images(72);
    previewPages_ = int(pages_.size());
    edtPreviewPage->setMaximum(std::max(1, previewPages_));
    // Needed even so: when the box keeps its value no signal comes, and the old picture would
    // stay.
    showPage(edtPreviewPage->value() - 1);
}

void TemplateDesigner::showPage(int page)
{
    // A page outside the images is ignored and the picture on show stays.
    if (page < 0 || page >= pages_.size())
        return;
    lblPreview->setPixmap(QPixmap::fromImage(pages_[page]));
}

bool TemplateDesigner::BtnSaveClick()
{
    // Edits of the last half second may still be waiting on the timer, so the check runs now on
    // what the controls hold.
    refreshPreview();
    if (!lblError->text().isEmpty()) {
        // Go to the faulty line of the section that holds it.
        QMessageBox::warning(this, QStringLiteral("提示信息"),
                             QStringLiteral("模板有错误，请修改后再保存：\n%1").arg(lblError->text()));
        const ReportTemplate t = currentTemplate();
        // Yields the section positions only when the template parses and the error came from
        // preparing it. When parsing itself fails there is nothing to look up, and the cursor
        // stays where it was.
        const auto reparsed = ReportTemplate::parse(t.serialize());
        // The line number is read out of the message shown to the user, so this pattern has to
        // follow the wording of the error text.
        static const QRegularExpression lineRe(QStringLiteral("第 (\\d+) 行"));
        const auto m = lineRe.match(lblError->text());
        if (reparsed && m.hasMatch()) {
            const int line = m.captured(1).toInt();
            struct Sec {
                QPlainTextEdit *editor;
                int first;
            } secs[] = {{edtFooter, reparsed->footerLine}, {edtBody, reparsed->bodyLine}, {edtHeader, reparsed->headerLine}};
            for (const Sec &s : secs) {
                if (s.first > 0 && line >= s.first) {
                    tabs_->setCurrentWidget(s.editor);
                    QTextCursor c(s.editor->document()->findBlockByNumber(line - s.first));
                    s.editor->setTextCursor(c);
                    s.editor->setFocus();
                    break;
                }
            }
        }
        return false;
    }
    savedContent_ = currentTemplate().serialize();
    emit saved(savedContent_);
    return true;
}

void TemplateDesigner::closeEvent(QCloseEvent *event)
{
    if (currentTemplate().serialize() != savedContent_) {
        const auto answer = QMessageBox::question(this, QStringLiteral("提示信息"), QStringLiteral("模板已修改，是否保存？"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // BtnSaveClick runs only after "Yes". If it refuses because of an error, the dialog stays
        // open on the faulty template; "No" drops the changes and closes.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !BtnSaveClick())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
