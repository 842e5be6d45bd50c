#pragma once

#include <QString>

namespace zova::cli {

struct Args;

/// Adds every room's commands to Commands().
void RegisterAllCommands();

/// init and check.
void RegisterDatabaseCommands();
/// doc void/reverse/verify/unverify, stock, balance, outstanding.
void RegisterDocCommands();
/// print (a template to PDF), print doc, print make-templates.
void RegisterPrintCommands();
/// operator add and operator passwd.
void RegisterOperatorCommands();
/// goods import.
void RegisterGoodsCommands();
/// report (any report member as CSV, .xls or .xlsx) and report --list.
void RegisterReportCommands();
/// backup, restore, init-data, migrate.
void RegisterMaintenanceCommands();
/// zova-cli backup on a server database: a pg_dump archive in the folder.
int ServerBackupCommand(const QString& folder);
/// zova-cli restore --server FILE: pg_restore into an empty database.
int ServerRestoreCommand(const Args& a);
/// cost calc/delete, month close/reopen, rebuild balances/batches.
void RegisterCostCommands();
/// doc import, doc show and opening import.
void RegisterDocImportCommands();
/// doc list (the document list and the voided documents), log, delivery and install.
void RegisterListCommands();
/// demo (the sample business).
void RegisterDemoCommands();

} // namespace zova::cli
