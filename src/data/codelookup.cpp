/*
 * Finds the names of codes, and the rows matching a typed help code, in any table that a
 * CodeSource describes. Its table and column names are put into the SQL text, while the typed
 * values are bound as named parameters. A kind condition is added only when the source names a
 * kind column.
 */
#include "data/codelookup.h"

namespace zova {

QString LookupName(Db& db, const CodeSource& src, const QString& code, const QString& kind, bool* found)
{
    QString sql = QStringLiteral("select %1 from %2 where %3=:c").arg(src.nameColumn, src.table, src.codeColumn);
    Params p{{QStringLiteral("c"), code}};
    if (!src.kindColumn.isEmpty()) {
        sql += QStringLiteral(" and %1=:k").arg(src.kindColumn);
        p.insert(QStringLiteral("k"), kind);
    }
    Query q = db.query(sql, p);
    // found is written only when the caller passes a pointer for it.
    if (found)
        *found = !q.eof();
    return q.eof() ? QString() : q.str(0);
}

QString NameOfCode(const QString& table, const QString& codeColumn, const QString& nameColumn, const QString& code)
{
    if (code.isEmpty())
        return {};
    CodeSource src;
    src.table = table;
    src.codeColumn = codeColumn;
    src.nameColumn = nameColumn;
    // The source has no kind column here, so the empty kind is never bound.
    return LookupName(Db::main(), src, code, {}, nullptr);
}

RowSet FindByHelpCode(Db& db, const CodeSource& src, const QString& text, const QString& kind)
{
    QString sql = QStringLiteral("select %1 as hlpcode,%2 as code,%3 as name from %4 where ")
                      .arg(src.helpColumn, src.codeColumn, src.nameColumn, src.table);
    Params p;
    // help codes are typed in either letter case
    if (src.helpPrefix) {
        // The pattern comes from LikePrefixPattern, whose backslash escapes the "escape" clause
        // declares.
        sql += QStringLiteral("lower(%1) like :h escape '\\'").arg(src.helpColumn);
        p.insert(QStringLiteral("h"), LikePrefixPattern(text));
    } else {
        sql += QStringLiteral("lower(%1)=:h").arg(src.helpColumn);
        p.insert(QStringLiteral("h"), text.toLower());
    }
    if (!src.kindColumn.isEmpty()) {
        sql += QStringLiteral(" and %1=:k").arg(src.kindColumn);
        p.insert(QStringLiteral("k"), kind);
    }
    sql += QStringLiteral(" order by %1").arg(src.codeColumn);
    RowSet rows;
    rows.load(db, sql, p);
    return rows;
}

QString LikePrefixPattern(const QString& text)
{
    QString pattern = text.toLower();
    // Backslashes are escaped first, so the backslashes added for "%" and "_" are not doubled. For
    // example, "A_b" becomes "a\_b%".
    pattern.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return pattern + u'%';
}

bool LooksLikeHelpCode(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    // Only ASCII Latin letters count: text beginning with "1" or a Chinese character gives false.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace zova
