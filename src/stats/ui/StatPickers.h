#pragma once

#include <QLineEdit>

class Database;

// A read-only box filled by a picker (button or double-click); Cancel
// empties it. id() is what the filter binds.
class StatPickBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Staff, AnyPartner, Customer, Supplier };
    StatPickBox(Database &db, Kind kind, QWidget *parent = nullptr);

    QString id() const { return id_; }
    void setChoice(const QString &id, const QString &name);
    void pick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Database &db_;
    Kind kind_;
    QString id_;
};
