#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

namespace zova {

/// What the sample business holds once made.
struct SampleReport {
    int documents = 0;
    int lines = 0;
    int costedMonths = 0;
    QStringList warnings; ///< what the windows would have warned of while the documents were entered
};

/// The books of a small appliance shop, made as a clerk would make them: the code lists, goods,
/// customers and suppliers through their models, the opening stock through the opening-balance
/// model, and three months of documents (every type) through the routine of `doc import`, with
/// later payments of retail sales, delivery and installation marks, the costs of each past month
/// and the first month closed. The three months are the three before the month of today; the
/// current month has documents up to today, so that the reports show figures at once. The same
/// every run (a fixed seed), the dates apart.
///
/// path is an SQLite file that must not exist yet; the books are made beside it and renamed into
/// place when complete, so a failure leaves nothing. Db::main() is used for the making and is
/// closed at the end. progress is told what is being done. Returns empty text, or why not.
QString MakeSampleBooks(const QString& path, SampleReport* report = nullptr,
                        const std::function<void(const QString& step)>& progress = {});

/// The first day of the first month of the sample business made on the day today.
QDate SampleFirstMonth(const QDate& today);

} // namespace zova
