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

/// doc import, doc show and opening import.
void RegisterDocImportCommands();

} // namespace zova::cli
