#pragma once

#include "engine/docrules.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zova::test {

/// Plays a scenario file on the open books (Db::main()) and returns its failures, one line
/// each with the file's line number; empty when every expectation held.
///
/// One command a line; '#' starts a comment line. Values in {today} become today's date.
///   param PID VALUE          sets a parameter and reloads SystemParams
///   login NAME [SITE]        acts as that operator (site 001 unless given)
///   sql STATEMENT            runs plain SQL (the books as another program left them)
///   do ACTION ARGS... [yes|no]
///       void PID | voidcash PID | reverse PID   the operator's action with its rules; yes/no
///                                               answers the confirmation
///       verify PID | unverify PID               through navigator entry 1101
///       rawvoid PID | rawvoidcash PID | setverified PID STATE | post PID DIR | release PID
///       addout PCCODE PID2 XH2 QTY | draw PCCODE PID2 XH2 QTY (refused with its message)
///       ensure COLUMN | counter PID COLUMN | confirmno TYPE N
///   outcome done|refused|declined|failed        how the last action ended
///   said CAPTION:TEXT | CAPTION:TEXT ...        every message of the last action, in order
///                                               ("said" alone: none; a trailing "*" matches
///                                               whatever follows)
///   rows SELECT                                 followed by one "= a|b|c" line per expected row
///   value FUNCTION ARGS... = EXPECTED           stock CK SP, buyer C, seller C, outstanding PID,
///       remaining PC PID2 XH2, nextpid, nextcashpid, nextno TYPE, lastclosed, minprice SITE SP P,
///       listprice SP P, costhidden SITE, scope SITE, scopecond, category CODE, hasgoods CODE
QStringList RunScenario(const QString& path);

/// Actions of "do" that a test executable adds: given the words after "do" (without a trailing
/// yes/no, which is already queued as the answer), sets *outcome and returns true when the action
/// is its own.
using ScenarioActions = std::function<bool(const QStringList& words, int* outcome)>;
void AddScenarioActions(ScenarioActions actions);

/// Adds the columns "file" and "engine" and a row for each scenario file of folder on each engine.
void AddScenarioRows(const QString& folder);
/// Plays the scenario of the current row (see AddScenarioRows) on fresh books as 张三; its failures.
QStringList RunScenarioRow();

/// Runs f in a transaction of its own: Done when it committed, Failed on a database error.
ActionOutcome InTransaction(const std::function<void()>& f);

/// A value of a result row as a scenario writes it: numbers in their shortest form, NULL as "null".
QString ScenarioText(const QVariant& v);

} // namespace zova::test
