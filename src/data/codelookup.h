#pragma once

#include "data/db.h"
#include "data/rowset.h"

#include <QString>

namespace zova {

/// Where a code box finds its rows: one table with its code, name and help-code columns.
struct CodeSource {
    QString table;
    QString codeColumn;
    QString nameColumn;
    QString helpColumn;        ///< empty: the list has no help codes
    bool helpPrefix = false;   ///< customers and suppliers match a help code by its beginning
    QString kindColumn;        ///< a list of several kinds (income/expense items)
};

/// The name of a code; found tells whether a row has that code.
QString LookupName(Db& db, const CodeSource& src, const QString& code, const QString& kind, bool* found);
/// The name of a code in a code table of the books; empty for an empty or unknown code.
QString NameOfCode(const QString& table, const QString& codeColumn, const QString& nameColumn, const QString& code);

/// The rows whose help code is text (exactly, or beginning with it for prefix sources), in code
/// order, with the columns hlpcode, code and name.
RowSet FindByHelpCode(Db& db, const CodeSource& src, const QString& text, const QString& kind = {});

/// The pattern of "lower(column) like :p escape '\\'" that matches the texts beginning with text
/// in any letter case; "%" and "_" in text are taken as they are.
QString LikePrefixPattern(const QString& text);

/// A help code is a text that begins with a Latin letter.
bool LooksLikeHelpCode(const QString& text);

} // namespace zova
