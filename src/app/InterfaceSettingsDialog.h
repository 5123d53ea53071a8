#pragma once

#include <QDialog>
#include <QHash>

class QCheckBox;
class QLineEdit;

// Per-computer interface switches (AppParm.ini "SysFace" and "OtherFace"),
// and whether the program starts when the user logs in.
class InterfaceSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit InterfaceSettingsDialog(QWidget *parent = nullptr);

    // The check box of a settings key ("Toolbar", "AtoncePrint", "AutoRun", …).
    QCheckBox *box(const QString &key) const { return boxes_.value(key); }
    QLineEdit *pictureField() const { return edtPicFile_; }
    void save(); // "保存(&S)"

private:
    QCheckBox *addBox(const QString &key, const QString &caption);
    QHash<QString, QCheckBox *> boxes_;
    QLineEdit *edtPicFile_;
};
