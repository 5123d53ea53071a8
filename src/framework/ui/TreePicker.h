#pragma once

#include "DialogBase.h"

class Database;
class QLabel;
class QTreeWidget;
class TreeMaker;

struct TreeChoice {
    QString key;
    QString caption;
    bool isEmpty() const { return key.isEmpty(); }
};

// The modal tree picker: "选择(&S)" or a double click on a node chooses it.
class TreePicker : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kExpandBelow = 31; // smaller trees open fully expanded

    TreePicker(Database &db, QWidget *parent = nullptr);

    // Builds the tree from the statement's rows; false when it fails.
    bool load(const QString &sql, const QString &rootValue, const QString &keyField, const QString &parentField,
              const QString &captionField);
    TreeChoice choice() const { return choice_; }

    QTreeWidget *tvData;
    QLabel *lblPrompt;
    TreeMaker *maker;

    void BtnSelectClick();

private:

    Database &db_;
    TreeChoice choice_;
};

// Shows the picker; empty when the user cancels.
TreeChoice SelectFromTree(QWidget *parent, Database &db, const QString &title, const QString &rootValue,
                          const QString &captionField, const QString &keyField, const QString &parentField,
                          const QString &sql, const QString &prompt);
// The department picker ("选择部门").
TreeChoice SelectDepartment(QWidget *parent, Database &db);
