#pragma once

#include "uFrmBase.h"

class QSpinBox;

// "树节点层次设置": how many levels under the selected node to show.
class TfrmTreeLevel : public TFrmBase {
    Q_OBJECT
public:
    explicit TfrmTreeLevel(QWidget *parent = nullptr);
    int level() const;
    QSpinBox *edtLevel;
};
