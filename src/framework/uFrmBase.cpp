#include "uFrmBase.h"

#include "uiEnterKey.h"

TFrmBase::TFrmBase(QWidget *parent) : QDialog(parent)
{
    setModal(true);
    EnableEnterAsTab(this);
}
