#pragma once

#include "CliSupport.h"

// The month's bank work: importing a statement file, the automatic matcher
// and the reconciliation statement, with the windows' rules and rights.
namespace cli {

// statement import FILE --account NAME [--format auto|csv|xlsx|ofx|camt] [--pay-type P] [--dry-run] [--force]
int cmdStatement(const Args &args, CliIo &io, CliSession &session);
// reconcile auto --account NAME [--from DATE]
int cmdReconcile(const Args &args, CliIo &io, CliSession &session);
// reconciliation --account NAME --date DATE [--format table|csv]
int cmdReconciliation(const Args &args, CliIo &io, CliSession &session);

// Their lines of the usage text, and the options each takes.
extern const char *const kBankUsage;
QStringList BankCommandOptions(const QString &command, const QString &what);

} // namespace cli
