#pragma once

#include <QSet>
#include <QStringList>

// The menu entries (component names) an operator holding `granted` sees:
// restricted entries only when granted, the others always, and a top-level
// menu only when at least one entry directly below it was granted.
QSet<QString> VisibleMenuEntries(const QStringList &granted);
