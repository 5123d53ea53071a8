/*
 * Builds the shared rows of the dialogs as child layouts of a given root; the widgets get their
 * parent once that root belongs to a window.
 */
#include "DialogRows.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PathRow AddPathRow(QBoxLayout *root, const QString &caption, const QString &browseText)
{
    auto *row = new QHBoxLayout;
    PathRow r{new QLineEdit, new QPushButton(browseText)};
    row->addWidget(new QLabel(caption));
    row->addWidget(r.edit, 1);
    row->addWidget(r.browse);
    root->addLayout(row);
    return r;
}

void BrowseForFolder(QWidget *owner, const PathRow &row, const QString &title)
{
    // The edit pointer is copied into the lambda, so the PathRow itself may go out of scope.
    // Cancelling returns an empty path and keeps the field; a chosen /srv/data becomes /srv/data/
    // there.
    QObject::connect(row.browse, &QPushButton::clicked, owner, [owner, edit = row.edit, title] {
        const QString d = QFileDialog::getExistingDirectory(owner, title, edit->text());
        if (!d.isEmpty())
            edit->setText(QDir::toNativeSeparators(d) + QDir::separator());
    });
}

QLabel *AddWaitPanel(QBoxLayout *root, const QString &text)
{
    auto *panel = new QLabel(text);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    // Hidden explicitly, so showing the dialog does not reveal it.
    panel->hide();
    root->addWidget(panel);
    return panel;
}

QHBoxLayout *AddButtonRow(QBoxLayout *root, std::initializer_list<QPushButton *> buttons, QWidget *left)
{
    auto *row = new QHBoxLayout;
    if (left)
        row->addWidget(left);
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    root->addLayout(row);
    return row;
}
