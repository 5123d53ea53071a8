/*
 * Shows the attachments of one voucher beside its basic data and lets the operator scan, import,
 * view, rename, delete, export and print them. AttachmentService does the storing, while this
 * dialog keeps a table and the vector attachments_ that must describe the same files, joined by
 * the hidden id column. Selecting a row leads through showRow, which makes a working copy on disk
 * and either renders it as an image or offers it to an external program. Zoom and rotation belong
 * to the image on view and are not written back to the attachment.
 */
#include "AttachmentDialog.h"

#include "framework/ui/Notice.h"
#include "framework/ui/OutputFile.h"
#include "funds/AccountService.h"
#include "funds/SaneScanner.h"
#include "funds/VoucherService.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageWriter>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace {
const QString kTitle = QStringLiteral("提示信息");
} // namespace

AttachmentDialog::AttachmentDialog(Database &db, const QString &relId, const QString &fileType, bool readOnly, QWidget *parent)
    : DialogBase(parent), db_(db), service_(db, relId, fileType, readOnly), relId_(relId), readOnly_(readOnly)
{
    setWindowTitle(QStringLiteral("凭证附件管理"));
    resize(900, 620);
    // The default opener hands the working copy to the desktop. It is a replaceable member, so
    // showRow must call it through openExternally.
    openExternally = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };

    toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbScan = toolBar->addAction(QStringLiteral("扫描单据"), this, &AttachmentDialog::BtnScanClick);
    // The lambda drops the checked flag of the signal and calls with no files, which makes
    // BtnImportClick ask for them.
    tbImport = toolBar->addAction(QStringLiteral(" 导入文件 "), this, [this] { BtnImportClick(); });
    tbImport->setToolTip(QStringLiteral("导入电子文件(Doc/XLS等)或已扫描的图像"));
    tbPrior = toolBar->addAction(QStringLiteral("上一附件"), this, &AttachmentDialog::BtnPriorClick);
    tbPrior->setToolTip(QStringLiteral("查看上一个附件(图像)"));
    tbNext = toolBar->addAction(QStringLiteral("下一附件"), this, &AttachmentDialog::BtnNextClick);
    tbNext->setToolTip(QStringLiteral("查看下一张附件(图像)"));
    tbZoomIn = toolBar->addAction(QStringLiteral("放大(&+)"), this, [this] { zoomBy(10); });
    tbZoomIn->setToolTip(QStringLiteral("放大图像"));
    tbZoomOut = toolBar->addAction(QStringLiteral("缩小(&-)"), this, [this] { zoomBy(-10); });
    tbZoomOut->setToolTip(QStringLiteral("缩小图像"));
    // Passes the difference to 100, so a zoom of 130 is changed by -30. The rotation stays as it
    // is.
    tbZoomReset = toolBar->addAction(QStringLiteral("默认大小"), this, [this] { zoomBy(100 - zoom_); });
    tbZoomReset->setToolTip(QStringLiteral("设置图像为默认大小"));

    auto *rotateMenu = new QMenu(this);
    actRotateRight = rotateMenu->addAction(QStringLiteral("顺时针旋转90度"), this, [this] { rotate(90); });
    actRotateLeft = rotateMenu->addAction(QStringLiteral("逆时针旋转90度"), this, [this] { rotate(-90); });
    actFlipHorizontal = rotateMenu->addAction(QStringLiteral("水平翻转180度"), this, [this] { rotate(180); });
    actFlipVertical = rotateMenu->addAction(QStringLiteral("垂直翻转180度"), this, [this] { rotate(180); });
    auto *btnRotate = new QToolButton(this);
    btnRotate->setText(QStringLiteral("图像旋转"));
    btnRotate->setToolTip(QStringLiteral("对图像进行旋转"));
    btnRotate->setMenu(rotateMenu);
    btnRotate->setPopupMode(QToolButton::InstantPopup);
    // addWidget returns the action that stands for the button. Hiding this action, as read-only
    // mode does below, hides the button in the toolbar.
    tbRotate = toolBar->addWidget(btnRotate);

    auto *moreMenu = new QMenu(this);
    actSaveImageAs = moreMenu->addAction(QStringLiteral("图像另存为..."), this, [this] { BtnSaveImageAsClick(); });
    actSaveFileAs = moreMenu->addAction(QStringLiteral("附件另存为..."), this, [this] { BtnSaveFileAsClick(); });
    actPrintImage = moreMenu->addAction(QStringLiteral("打印图像(&P)"), this, &AttachmentDialog::BtnPrintImageClick);
    auto *btnMore = new QToolButton(this);
    btnMore->setText(QStringLiteral("更多操作"));
    btnMore->setToolTip(QStringLiteral("导出图像和打印图像"));
    btnMore->setMenu(moreMenu);
    btnMore->setPopupMode(QToolButton::InstantPopup);
    tbMore = toolBar->addWidget(btnMore);
    tbClose = toolBar->addAction(QStringLiteral("关闭(&C)"), this, &AttachmentDialog::reject);

    infoList = new QTableWidget(0, 2, this);
    infoList->setHorizontalHeaderLabels({QStringLiteral("数据项"), QStringLiteral("数据值")});
    infoList->verticalHeader()->hide();
    infoList->verticalHeader()->setDefaultSectionSize(22);
    infoList->horizontalHeader()->setStretchLastSection(true);
    infoList->setEditTriggers(QAbstractItemView::NoEditTriggers);

    fileList = new QTableWidget(0, 5, this);
    fileList->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("文件名"), QStringLiteral("文件类型"),
                                         QStringLiteral("id"), QStringLiteral("path")});
    // The id ties a row to its entry in attachments_, and the path remembers the working copy.
    // Both are needed by the code but not by the operator.
    fileList->setColumnHidden(IdColumn, true);
    fileList->setColumnHidden(PathColumn, true);
    fileList->verticalHeader()->hide();
    fileList->verticalHeader()->setDefaultSectionSize(22);
    fileList->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This signal comes from mouse clicks only, so the setCurrentCell in selectAndShow does not
    // show the attachment a second time.
    connect(fileList, &QTableWidget::cellClicked, this, [this](int row) { showRow(row); });

    fileBar = new QToolBar(this);
    fileBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actRename = fileBar->addAction(QStringLiteral("重命名附件"), this, &AttachmentDialog::BtnRenameClick);
    actRename->setToolTip(QStringLiteral("修改当前附件文件名"));
    actDelete = fileBar->addAction(QStringLiteral("删除当前附件"), this, &AttachmentDialog::BtnDeleteClick);
    actDelete->setToolTip(QStringLiteral("删除当前附件"));

    auto *infoPage = new QWidget(this);
    auto *iv = new QVBoxLayout(infoPage);
    iv->addWidget(infoList, 2);
    iv->addWidget(fileList, 3);
    iv->addWidget(fileBar);
    auto *tabs = new QTabWidget(this);
    tabs->addTab(infoPage, QStringLiteral(" 凭证基础信息 "));

    imageView = new QLabel(this);
    imageView->setAlignment(Qt::AlignCenter);
    imageScroll = new QScrollArea(this);
    imageScroll->setWidget(imageView);
    // The label must keep the size render gives it. If the scroll area resized it, a zoomed image
    // could not grow past the viewport and scroll.
    imageScroll->setWidgetResizable(false);
    imageScroll->setAlignment(Qt::AlignCenter);

    auto *split = new QSplitter(this);
    split->addWidget(tabs);
    split->addWidget(imageScroll);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 600});
    auto *v = new QVBoxLayout(this);
    v->setMenuBar(toolBar);
    v->addWidget(split);

    // Viewing: the list and the image work, nothing changes.
    for (QAction *a : {tbScan, tbImport, tbRotate, actRename, actDelete})
        a->setVisible(!readOnly_);
    fileBar->setVisible(!readOnly_);

    // A missing work folder is reported but does not stop the dialog: the voucher data and the
    // list are still filled.
    if (!work_.isValid())
        Notice(QStringLiteral("无法创建临时文件夹，附件无法显示！"), 0);
    fillInfo();
    loadList();
    if (!attachments_.empty())
        selectAndShow(0);
}

// Fills the item and value table from the stored voucher. When the voucher cannot be loaded the
// table stays empty.
void AttachmentDialog::fillInfo()
{
    VoucherService vouchers(db_);
    const std::optional<Voucher> v = vouchers.load(relId_);
    if (!v)
        return;
    QString bankName;
    // An account that cannot be loaded leaves its name blank, and the other rows are still shown.
    if (const std::optional<FundAccount> a = AccountService(db_).load(v->bankId))
        bankName = a->bankName;
    const std::pair<const char *, QString> rows[] = {
        {"账户名称", bankName},
        {"凭证字号", v->voucherWord + v->voucherNo},
        {"摘要", v->summary},
        {"对方科目", v->chargeType},
        {"借方金额", v->inMoney.toGroupedString()},
        {"贷方金额", v->outMoney.toGroupedString()},
        {"对方单位", v->clientName}};
    infoList->setRowCount(0);
    for (const auto &[item, value] : rows) {
        const int r = infoList->rowCount();
        infoList->insertRow(r);
        infoList->setItem(r, 0, new QTableWidgetItem(QString::fromUtf8(item)));
        infoList->setItem(r, 1, new QTableWidgetItem(value));
    }
}

// Reloads the table and attachments_ together from the service. The path column starts empty,
// since no working copy is fetched until a row is shown.
void AttachmentDialog::loadList()
{
    fileList->setRowCount(0);
    attachments_ = service_.list();
    for (const Attachment &a : attachments_) {
        const int r = fileList->rowCount();
        fileList->insertRow(r);
        fileList->setItem(r, NumColumn, new QTableWidgetItem(QString::number(a.num)));
        fileList->setItem(r, NameColumn, new QTableWidgetItem(a.docName));
        fileList->setItem(r, TypeColumn, new QTableWidgetItem(a.extension()));
        fileList->setItem(r, IdColumn, new QTableWidgetItem(a.id));
        fileList->setItem(r, PathColumn, new QTableWidgetItem(QString()));
    }
}

// Adds a newly stored attachment to both the vector and the table, and returns its row for
// selectAndShow. The other rows are not rebuilt, so the working paths they already hold are kept.
int AttachmentDialog::appendRow(const Attachment &a)
{
    attachments_.push_back(a);
    const int r = fileList->rowCount();
    fileList->insertRow(r);
    fileList->setItem(r, NumColumn, new QTableWidgetItem(QString::number(a.num)));
    fileList->setItem(r, NameColumn, new QTableWidgetItem(a.docName));
    fileList->setItem(r, TypeColumn, new QTableWidgetItem(a.extension()));
    fileList->setItem(r, IdColumn, new QTableWidgetItem(a.id));
    fileList->setItem(r, PathColumn, new QTableWidgetItem(QString()));
    return r;
}

// Empty when no row is current. The rename, delete and save handlers use that as their test for a
// selection.
QString AttachmentDialog::currentId() const
{
    const int r = fileList->currentRow();
    return r >= 0 && fileList->item(r, IdColumn) ? fileList->item(r, IdColumn)->text() : QString();
}

// Makes a row current and shows it. A row outside the list only clears the view, which is how
// BtnDeleteClick handles a list that has become empty, by passing -1.
void AttachmentDialog::selectAndShow(int row)
{
    if (row < 0 || row >= fileList->rowCount()) {
        clearView();
        return;
    }
    // The current row is set first because currentId and the previous and next buttons work from
    // it.
    fileList->setCurrentCell(row, NameColumn);
    showRow(row);
}

void AttachmentDialog::showRow(int row)
{
    const QString id = row >= 0 && fileList->item(row, IdColumn) ? fileList->item(row, IdColumn)->text() : QString();
    // The lookup goes by id and not by row number, so it does not depend on the table and the
    // vector having the same order.
    const auto it = std::find_if(attachments_.begin(), attachments_.end(), [&](const Attachment &a) { return a.id == id; });
    if (id.isEmpty() || it == attachments_.end()) {
        Notice(QStringLiteral("未找到相应的附件，请重新打开附件管理窗口！"), 1);
        return;
    }
    QString path;
    try {
        // Fetched only when shown; a working copy already made is reused.
        path = work_.materialise(*it, [&] { return service_.content(id); });
    } catch (const DbError &e) {
        Notice(QString::fromStdString(e.what()), 0);
        return;
    }
    // Kept so that BtnDeleteClick can remove the working copy along with the attachment.
    fileList->item(row, PathColumn)->setText(path);
    if (AttachmentService::IsImageType(it->extension())) {
        original_ = QImage(path);
        // The extension only suggests an image. A file that cannot be decoded gives a null QImage,
        // and the view is cleared so that the previous picture does not stand for this attachment.
        if (original_.isNull()) {
            clearView();
            Notice(QStringLiteral("附件“%1”不是可以显示的图像！").arg(it->docName), 0);
            return;
        }
        // Each image starts unrotated at full size. The settings of the one before are not carried
        // over.
        zoom_ = 100;
        rotation_ = 0;
        render();
        return;
    }
    // Clearing before the question also empties image_, so saving or printing an image cannot act
    // on the previous attachment while a document is selected.
    clearView();
    if (QMessageBox::information(this, kTitle, QStringLiteral("当前附件不是图像，系统需要调用外部程序打开，是否继续？"),
                                 QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Programs and scripts are never started from here.
    if (!AttachmentService::IsOpenableType(it->extension())) {
        Notice(QStringLiteral("出于安全考虑，此类附件不能直接打开，请用“附件另存为...”保存后再处理！"), 2);
        return;
    }
    if (!openExternally(path))
        Notice(QStringLiteral("没有找到可以打开此类文件的程序！"), 2);
}

// Empties both images as well as the label. render, BtnSaveImageAsClick and BtnPrintImageClick
// take a null image as the sign that nothing is on view.
void AttachmentDialog::clearView()
{
    original_ = QImage();
    image_ = QImage();
    imageView->clear();
    imageView->resize(0, 0);
}

void AttachmentDialog::render()
{
    if (original_.isNull())
        return;
    QTransform t;
    t.rotate(rotation_);
    // Turns start from the untouched original each time, so repeated rotation does not degrade the
    // picture. image_ keeps the full resolution, and zoom affects only the pixmap on the label.
    image_ = rotation_ == 0 ? original_ : original_.transformed(t);
    // The zoom is a percentage: an image of 800 by 600 at 50 is shown as 400 by 300.
    const QSize size = image_.size() * zoom_ / 100;
    imageView->setPixmap(QPixmap::fromImage(image_).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    imageView->resize(size);
}

void AttachmentDialog::zoomBy(int points)
{
    // Keeps the zoom between 10 and 1000 percent. At 15, a step of -10 would give 5 and is raised
    // to 10, so the size does not reach zero or below through the factor.
    zoom_ = qBound(10, zoom_ + points, 1000);
    render();
}

void AttachmentDialog::rotate(int degrees)
{
    // Brings the angle into 0 to 359, also for left turns, where the C++ remainder is negative: 0
    // - 90 gives -90, then 270. From 270 a turn by 180 gives 450, then 90.
    rotation_ = ((rotation_ + degrees) % 360 + 360) % 360;
    render();
}

void AttachmentDialog::BtnScanClick()
{
    // Guards the method itself, since it is public and hiding the action does not prevent a direct
    // call.
    if (readOnly_)
        return;
    SaneScanner scanner;
    std::vector<ScanSource> sources = scanner.sources();
    if (sources.empty()) {
        Notice(QStringLiteral("没有找到扫描仪，请检查扫描仪的连接和驱动！"), 2);
        return;
    }
    QString source = sources.front().name;
    // The operator is asked only when there is a choice. A single scanner is used at once, and
    // cancelling the choice ends the scan.
    if (sources.size() > 1) {
        QStringList names;
        for (const ScanSource &s : sources)
            names << s.name;
        bool ok = false;
        source = QInputDialog::getItem(this, QStringLiteral("选择扫描仪"), QStringLiteral("请选择扫描仪"), names, 0, false, &ok);
        if (!ok)
            return;
    }
    QString error;
    const QImage page = scanner.acquire(source, error);
    if (page.isNull()) {
        Notice(QStringLiteral("扫描失败：%1").arg(error), 0);
        return;
    }
    // The page is encoded as JPEG in memory, so no intermediate file is written before the service
    // receives the bytes.
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    page.save(&out, "JPG");
    try {
        // A scan has no file name of its own, so a fresh UUID serves as one. The row is appended
        // only after add has returned; a DbError leaves the list as it was.
        selectAndShow(appendRow(service_.add(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"), jpeg)));
    } catch (const DbError &e) {
        Notice(QString::fromStdString(e.what()), 0);
    }
}

void AttachmentDialog::BtnImportClick(const QStringList &chosen)
{
    QStringList files = chosen;
    if (files.isEmpty())
        files = QFileDialog::getOpenFileNames(
            this, QStringLiteral("选择附件资料"), QString(),
            QStringLiteral("图像和文档 (*.tif *.tiff *.gif *.jpg *.jpeg *.png *.bmp *.doc *.docx *.xls *.xlsx *.pdf);;"
                           "所有文件 (*.*)"));
    // Stays -1 until a file has been stored, so a cancelled or wholly failed import leaves the
    // view alone.
    int last = -1;
    for (const QString &file : files) {
        QFile f(file);
        QByteArray bytes;
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        // An unreadable file and an empty one both end up here with no bytes. Only that file is
        // skipped and the import goes on.
        if (bytes.isEmpty()) {
            Notice(QStringLiteral("文件“%1”无法读取或为空，未导入！").arg(QFileInfo(file).fileName()), 0);
            continue;
        }
        try {
            last = appendRow(service_.add(file, bytes));
        } catch (const DbError &e) {
            Notice(QString::fromStdString(e.what()), 0);
            // A database error ends the import, unlike an unreadable file. Files stored before it
            // remain in the list.
            break;
        }
    }
    // Only the last imported file is shown, after the loop, so that a batch does not open each
    // file in turn.
    if (last >= 0)
        selectAndShow(last);
}

void AttachmentDialog::BtnRenameClick()
{
    const int row = fileList->currentRow();
    const QString id = currentId();
    if (id.isEmpty())
        return;
    const QString current = fileList->item(row, NameColumn)->text();
    bool ok = false;
    const QString answer = QInputDialog::getText(this, QStringLiteral("修改附件名称"), QStringLiteral("修改附件名称"),
                                                 QLineEdit::Normal, current, &ok);
    // Cancelling, a blank answer and a name that differs only in outer spaces all count as no
    // change.
    if (!ok || answer.trimmed().isEmpty() || answer.trimmed() == current.trimmed())
        return;
    const QString error = service_.rename(id, answer);
    if (!error.isEmpty()) {
        Notice(error, 0);
        return;
    }
    // The list follows only a rename that was written.
    fileList->item(row, NameColumn)->setText(answer.trimmed());
    // The vector must follow too, because showRow takes the name for its messages from there.
    for (Attachment &a : attachments_)
        if (a.id == id)
            a.docName = answer.trimmed();
}

void AttachmentDialog::BtnDeleteClick()
{
    const QString id = currentId();
    if (id.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("删除附件提示"), QStringLiteral("请选择您要删除的附件，然后再进行删除操作！"));
        return;
    }
    if (QMessageBox::information(this, QStringLiteral("删除附件？"), QStringLiteral("您确认要删除当前附件？删除后无法恢复，请慎重操作！"),
                                 QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The stored attachment goes first. On a refusal the row, the working copy and the view all
    // stay.
    const QString error = service_.remove(id);
    if (!error.isEmpty()) {
        Notice(error, 0);
        return;
    }
    // Row and path are read before removeRow, which would shift the current row and discard the
    // path item.
    const int row = fileList->currentRow();
    const QString path = fileList->item(row, PathColumn)->text();
    if (!path.isEmpty())
        QFile::remove(path);
    fileList->removeRow(row);
    std::erase_if(attachments_, [&](const Attachment &a) { return a.id == id; });
    clearView();
    // Continues with the first remaining attachment, or clears the view when none is left.
    selectAndShow(fileList->rowCount() > 0 ? 0 : -1);
}

void AttachmentDialog::BtnPriorClick()
{
    const int row = fileList->currentRow();
    if (fileList->rowCount() == 0)
        Notice(QStringLiteral("无附件文件，无法翻页！"), 1);
    else if (row <= 0)
        Notice(QStringLiteral("当前附件已经是第一个附件文件！"), 1);
    else
        selectAndShow(row - 1);
}

void AttachmentDialog::BtnNextClick()
{
    const int row = fileList->currentRow();
    if (fileList->rowCount() == 0)
        Notice(QStringLiteral("无附件文件，无法翻页！"), 1);
    else if (row >= fileList->rowCount() - 1)
        Notice(QStringLiteral("当前附件已经是最后一个附件文件！"), 1);
    else
        selectAndShow(row + 1);
}

void AttachmentDialog::BtnSaveImageAsClick(const QString &chosen)
{
    if (image_.isNull()) {
        Notice(QStringLiteral("当前没有显示图像，无法另存！"), 1);
        return;
    }
    QString file = chosen;
    if (file.isEmpty()) {
        QStringList filters;
        // Offers the formats this Qt installation can write, each as a filter such as "PNG
        // (*.png)".
        for (const QByteArray &f : QImageWriter::supportedImageFormats())
            filters << QStringLiteral("%1 (*.%2)").arg(QString::fromLatin1(f).toUpper(), QString::fromLatin1(f));
        file = AskOutputFile(this, QStringLiteral("图像另存为"), QString(), filters.join(QStringLiteral(";;")));
    }
    if (file.isEmpty())
        return;
    // Writes the picture as rotated on screen but at full resolution, without the zoom. No format
    // is passed, so Qt derives it from the file's suffix.
    if (!image_.save(file))
        Notice(QStringLiteral("保存图像失败，请选择其他格式或位置！"), 0);
}

// Exports the stored bytes of the selected attachment, whatever its type. Rotation on screen has
// no effect here, in contrast to BtnSaveImageAsClick.
void AttachmentDialog::BtnSaveFileAsClick(const QString &chosen)
{
    const QString id = currentId();
    if (id.isEmpty())
        return;
    const auto it = std::find_if(attachments_.begin(), attachments_.end(), [&](const Attachment &a) { return a.id == id; });
    QString file = chosen;
    if (file.isEmpty())
        file = AskOutputFile(this, QStringLiteral("附件另存为"), it->fileName, QString());
    if (file.isEmpty())
        return;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(service_.content(id)) < 0)
        Notice(QStringLiteral("保存附件失败：%1").arg(f.errorString()), 0);
}

void AttachmentDialog::BtnPrintImageClick()
{
    if (image_.isNull())
        return;
    if (QMessageBox::information(this, kTitle, QStringLiteral("您真的要打印当前图片吗？"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // There is no print dialog, so the output goes to the default printer.
    QPrinter printer(QPrinter::HighResolution);
    QPainter p;
    // begin fails when the printer cannot be drawn on, and nothing may be painted after that.
    if (!p.begin(&printer)) {
        Notice(QStringLiteral("无法打印：没有可用的打印机！"), 0);
        return;
    }
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Fits the image into the printable area with its proportions kept, enlarging small ones: 1000
    // by 500 on an area of 4000 by 6000 becomes 4000 by 2000, placed at the top left.
    const QSize size = image_.size().scaled(page.size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint(0, 0), size), image_);
    p.end();
}
