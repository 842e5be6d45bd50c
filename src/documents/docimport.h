#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <functional>

namespace zova {

/// Documents from a file: each one a JSON object of its type ("djtype"), the master fields a
/// clerk types or picks in its window (under the column names of djm, or djmfee for cash
/// documents), its lines ("lines", under the column names of djd) and, from `doc show`, its
/// computed columns ("computed", which an import passes over). The import fills the document's
/// own model field by field and line by line, as its window would, and saves it: the same
/// arithmetic, checks, numbering, posting and log lines.

/// What is wrong with a file that is not well-formed JSON, in the operator's words and with the
/// place: "文件不是有效的 JSON（位置 12：数字无效或超出范围）".
QString JsonErrorText(const QJsonParseError& error);

/// Checks the shape of one document before anything is saved: a known type, known keys of the
/// right kind of value, no amount the window computes. Empty text when well formed, else what is
/// wrong, naming the key (and the line: "第2行: ...").
QString CheckDocumentShape(const QJsonObject& doc);

/// Checks every element of an array of documents; empty text, or
/// "第N张单据: " + what CheckDocumentShape says of the first bad one.
QString CheckDocumentsShape(const QJsonArray& docs);

/// What became of one document.
struct ImportOutcome {
    bool saved = false;
    qint64 pid = 0;
    QString djno;
    /// The window's own refusal text when not saved.
    QString refusal;
    /// Warnings the window showed while the document was entered and saved (also when saved).
    QStringList warnings;
};

/// Told the id and number of a document right after its commit.
using SavedFn = std::function<void(qint64 pid, const QString& djno)>;

/// Enters and saves one well-formed document as the logged-in operator, in its own transaction.
/// Questions go to the installed Prompt; what the window would show is collected in the outcome
/// (nothing is shown). A refusal stores nothing of the document. saved is called as soon as the
/// document is committed, before anything else happens.
ImportOutcome ImportDocument(const QJsonObject& doc, const SavedFn& saved = {});

/// The document with this id as the import reads it, followed by "computed": the master totals
/// and each line's je, taxje, zhje, cbje, pccode, pid2, xh2 and outsl. cash: an id of the cash
/// documents (djmfee). An empty object when there is no such document.
QJsonObject ShowDocument(qint64 pid, bool cash = false);

} // namespace zova
