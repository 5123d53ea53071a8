#pragma once

#include <QMainWindow>

class Database;

// The main frame. For now it shows the open account set; menus, rights and
// child windows arrive with the application shell.
class TFrm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_Main(Database &db, QWidget *parent = nullptr);
};
