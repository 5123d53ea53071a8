#pragma once

#include "framework/ui/DialogBase.h"
#include "funds/AttachmentService.h"

#include <QImage>
#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class QTableWidget;
class QToolBar;

// "凭证附件管理": a voucher's scanned receipts and imported files.
class AttachmentDialog : public DialogBase {
    Q_OBJECT
public:
    AttachmentDialog(Database &db, const QString &relId, const QString &fileType, bool readOnly, QWidget *parent = nullptr);

    // Columns of the attachment list; id and working path are hidden.
    enum Column { NumColumn, NameColumn, TypeColumn, IdColumn, PathColumn };

    QTableWidget *infoList;
    QTableWidget *fileList;
    QLabel *imageView;
    QScrollArea *imageScroll;
    QToolBar *toolBar;
    QToolBar *fileBar;
    QAction *tbScan, *tbImport, *tbPrior, *tbNext, *tbZoomIn, *tbZoomOut, *tbZoomReset, *tbRotate, *tbMore, *tbClose;
    QAction *actRotateRight, *actRotateLeft, *actFlipHorizontal, *actFlipVertical;
    QAction *actSaveImageAs, *actSaveFileAs, *actPrintImage;
    QAction *actRename, *actDelete;

    // Opens a non-image with the desktop's program (tests replace it).
    std::function<bool(const QString &path)> openExternally;

    int zoom() const { return zoom_; }
    int rotation() const { return rotation_; }
    const QImage &shownImage() const { return image_; }
    QString currentId() const;

    void BtnScanClick();
    // A file dialog unless files are given.
    void BtnImportClick(const QStringList &files = {});
    void BtnRenameClick();
    void BtnDeleteClick();
    void BtnPriorClick();
    void BtnNextClick();
    void zoomBy(int points);
    void rotate(int degrees);
    void BtnSaveImageAsClick(const QString &file = QString());
    void BtnSaveFileAsClick(const QString &file = QString());
    void BtnPrintImageClick();
    // Shows the attachment of a list row.
    void showRow(int row);

private:
    void fillInfo();
    void loadList();
    int appendRow(const Attachment &a);
    void clearView();
    void render();
    void selectAndShow(int row);

    Database &db_;
    AttachmentService service_;
    AttachmentWorkFolder work_;
    QString relId_;
    bool readOnly_;
    std::vector<Attachment> attachments_;
    QImage original_;
    QImage image_; // as shown: rotated
    int zoom_ = 100;
    int rotation_ = 0;
};
