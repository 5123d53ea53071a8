#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
struct UpdateInfo;

// "检查程序更新": shows a newer published version. Not modal; closing only
// hides it, so the next check that finds a newer version fills it again.
class UpdateCheckDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateCheckDialog(QWidget *parent = nullptr);
    void fill(const UpdateInfo &info);

    QString currentVersionText() const;
    QString newestVersionText() const;
    QStringList changeLog() const;
    QCheckBox *checkOnStart() const { return chkUpdate_; }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    QLabel *lblCurrent_, *lblNewest_, *lblDate_, *lblSuggest_, *lblDownload_;
    QListWidget *lstLog_;
    QCheckBox *chkUpdate_;
    QString setupFile_;
};
