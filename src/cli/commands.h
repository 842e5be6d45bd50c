#pragma once

#include <QStringList>

namespace zova::cli {

/// Adds every room's commands to Commands().
void RegisterAllCommands();
/// Options (besides --db and --operator) that take a value.
QStringList OptionsWithValues();

/// init and check.
void RegisterDatabaseCommands();
/// doc void/reverse/verify/unverify, stock, balance, outstanding.
void RegisterDocCommands();
/// print (a template to PDF).
void RegisterPrintCommands();
/// Commands that draw (fonts, pictures) and so need a QGuiApplication.
bool CommandNeedsGui(const QStringList& words);

/// operator add and operator passwd.
void RegisterOperatorCommands();

/// goods import.
void RegisterGoodsCommands();

/// report (any report member as CSV, .xls or .xlsx) and report --list.
void RegisterReportCommands();
/// The options of report that take a value.
QStringList ReportValueOptions();

} // namespace zova::cli

namespace zova::cli {
/// backup, restore, init-data, migrate.
void RegisterMaintenanceCommands();
/// zova-cli backup on a server database: a pg_dump archive in the folder.
int ServerBackupCommand(const QString& folder);
/// zova-cli restore --server FILE: pg_restore into an empty database.
struct Args;
int ServerRestoreCommand(const Args& a, const QString& usage);
/// cost calc/delete, month close/reopen, rebuild balances/batches.
void RegisterCostCommands();
/// doc import, doc show and opening import.
void RegisterDocImportCommands();
/// demo (the sample business).
void RegisterDemoCommands();

} // namespace zova::cli
