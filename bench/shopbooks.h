#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace zova::bench {

/// The size of a synthetic shop: scale 1 is one year of a shop with 2,000 goods in a 3-level
/// category tree, 5 warehouses, 300 customers (10 of them shops of the retail counter), 60
/// suppliers, opening stock, and 60,000 documents with about 200,000 lines.
struct ShopSize {
    int goods = 2000;
    int warehouses = 5;
    int customers = 300;
    int suppliers = 60;
    int documents = 60000;
    static ShopSize Scaled(double scale);
};

/// What the generator made.
struct ShopReport {
    int documents = 0;
    int lines = 0;
    int warnings = 0;
    QStringList warningKinds; ///< the different warnings the windows gave, first seen first
    double masterSeconds = 0;
    double openingSeconds = 0;
    double documentSeconds = 0;
};

/// Fills the books open on Db::main() (fresh ones, logged in) with the master data, the opening
/// balances and the documents of one year (2025), deterministic from seed. Every document goes
/// through `doc import`'s routine, so the checks, numbering, posting and log lines are the
/// windows' own; the opening stock through the opening-balance model. progress is told the
/// month and the documents made so far. Returns false with *error on a refusal.
bool MakeShopBooks(const ShopSize& size, quint64 seed, ShopReport* report, QString* error,
                   const std::function<void(int month, int done)>& progress = {});

/// Compares the stock balances with the documents: every movement column of bala with the sum
/// of the lines of its document types, per warehouse and goods. The differences, as text lines.
QStringList StockDifferences();

} // namespace zova::bench
