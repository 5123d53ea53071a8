#pragma once

#include "DialogBase.h"

class QSpinBox;

// "树节点层次设置": how many levels under the selected node to show.
class TreeLevelDialog : public DialogBase {
    Q_OBJECT
public:
    explicit TreeLevelDialog(QWidget *parent = nullptr);
    int level() const;
    QSpinBox *edtLevel;
};
