#pragma once

#include "data/db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace zova {

/// Moving a whole set of books into an empty database (SQLite file to PostgreSQL server).
namespace Migration {

/// Row count and, per column, the sum of a number or the total length of a text.
struct TableFigures {
    QString table;
    qint64 rows = 0;
    QList<double> sums;
};

/// The figures of every table of the books.
QList<TableFigures> Figures(Db& db);

/// One line per table: "表 名: 行数 a / b, 合计一致" or what differs; *equal tells whether all agree.
QStringList Compare(const QList<TableFigures>& from, const QList<TableFigures>& to, bool* equal);

/// Copies every table, row and autonumber position of from into the empty database to, in one
/// transaction on to. Returns the refusal or failure text, empty when copied. progress gets
/// each table's name as it is copied.
QString Copy(Db& from, Db& to, const std::function<void(const QString& table, qint64 rows)>& progress = {});

} // namespace Migration
} // namespace zova
