#pragma once

// Names of windows, tables and columns (TfrmDjXs, djm, hjje …) are abbreviations: GLOSSARY.md says what each means.

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace zova {

/// Which tables hold a document of a type.
enum class DocTables {
    MasterAndLines, ///< djm + djd
    MasterOnly,     ///< djm (settlements)
    Cash,           ///< djmfee
    ReceiptsOnly    ///< skmx (later receipts on a retail sale)
};

/// When a line of a type draws on a batch.
enum class BatchRule { Never, WhenNegative, WhenPositive };

/// Whose balance a type moves: the customer's or the supplier's advance and rebate.
enum class Party { None, Buyer, Seller };

/// What a type's lines do to the cost of goods: which lines the costing values and how, and where
/// the stock reports put their amounts.
enum class CostRole {
    None,        ///< no goods (settlements, cash documents)
    Receipt,     ///< goods come in at their amount (101, 102): the purchase receipts
    Stocktake,   ///< a stocktake difference comes in at its amount (302); the costing leaves it out
    Issue,       ///< goods go out at their cost (201, 202, 601)
    Transfer,    ///< goods move between warehouses at their cost (301)
    StockAdjust, ///< the value of the stock changes, no quantity moves (501)
    SalesAdjust, ///< the cost of sales changes, no stock (502)
};

/// What one document type is and does. The table (doctypes.cpp) names every field it gives; a field
/// it leaves out keeps the default below (no title, no stock, no party, no account, no batch).
struct DocTypeInfo {
    const char* djtype;
    const char16_t* title = u"";      ///< window caption and log title; empty when none
    const char16_t* shortName = u"";  ///< stock ledger name; empty when none
    const char* windowClass = "";     ///< the document window of the type (TfrmDjXs …)
    const char16_t* titlePanel = u""; ///< the spaced title
    const char16_t* tabPage = u"";    ///< the main window page a new document opens in
    DocTables tables;
    const char* stockColumn = "";     ///< bala movement column at ckno1; empty: moves no stock
    const char* stockColumn2 = "";    ///< bala movement column at ckno2 (transfers)
    int stockSign = 0;                ///< +1: a positive line raises on-hand at ckno1, -1: lowers it
    BatchRule batch = BatchRule::Never; ///< when a line draws on a batch
    CostRole cost = CostRole::None;   ///< what its lines do to the cost of goods
    Party party = Party::None;        ///< the balance it moves
    int partySign = 0;                ///< +1 settlements add, -1 documents offset
    const char* advanceColumn = "";   ///< djm column moving the party's advance
    const char* rebateColumn = "";    ///< djm column moving the party's rebate
    int accountSign = 0;              ///< effect of skje on accno (cash and settlements); 0 none
    bool accountViaReceipts = false;  ///< the account moves through the skmx receipts
    bool toSecondAccount = false;     ///< skje also goes to accno2 (fund transfer)
    const char* moneyColumns = "";    ///< money columns it fills, in the order its log line names them
    bool numbered = true;             ///< has a running number in djparams (every type but 602)
};

/// The table of every document type, in code order.
const QList<DocTypeInfo>& DocTypes();
/// The row of a type, or nullptr for an unknown code.
const DocTypeInfo* FindDocType(const QString& djtype);
/// The same for a code read as bytes (UTF-8 or Latin-1: the codes are digits).
const DocTypeInfo* FindDocType(QByteArrayView djtype);
/// The code of a type as a number (101 …); 0 for nullptr.
int DocTypeNumber(const DocTypeInfo* type);

/// Title of a type ("入库单"); empty for 602 and unknown codes.
QString DocTypeTitle(const QString& djtype);
/// The spaced title of a type's title panel ("销 售 单"); empty for unknown codes.
QString DocTypeTitlePanel(const QString& djtype);
/// The type a window is opened for by its title ("非销单" in TfrmDjXs gives "202"); the window's
/// first type when no type of it has that title.
QString DocTypeOfWindow(const char* windowClass, const QString& title);
/// Short name of a type in the stock ledger ("购入"); empty where there is none.
QString DocTypeShortName(const QString& djtype);
/// Whether a line of quantity sl of this type draws on a batch.
bool IsBatchOutflow(const QString& djtype, double sl);
/// Whether a line of quantity sl of this type takes from the batch it names (a negative issue
/// gives back to it): every line of a type that draws when positive, a negative line of a type
/// that draws when negative. BatchDraw is the quantity it takes.
bool TakesFromBatch(const DocTypeInfo* type, double sl);
/// The quantity a line of this type that names a batch draws from it. Issues and transfers
/// (201, 202, 601, 301) draw their signed quantity: a return (negative) gives back to the batch
/// it names. A negative receipt or stocktake line (101, 102, 302) draws -sl; a positive one makes
/// a batch of its own and draws nothing. Other types draw nothing. Saving draws exactly this,
/// releasing a document gives exactly this back, and batch maintenance sums exactly this.
double BatchDraw(const QString& djtype, double sl);
/// BatchDraw as an SQL expression over a type column and a quantity column (names fixed in the
/// code, such as "m.djtype" and "d.sl"), for statements that sum the draws of many lines.
QString BatchDrawSql(const QString& typeColumn, const QString& slColumn);
/// A line names a batch: a batch code, or the source line (pid2, xh2) of one.
bool NamesBatch(const QString& pccode, qint64 pid2, qint64 xh2);
/// A line of this type with a positive quantity creates a batch of its own (receipts, transfers
/// into the receiving warehouse, stocktake gains).
bool CreatesBatch(const QString& djtype);
/// Purchase receipts (101, 102): the documents that may need verification, valued at their amount.
bool IsReceiptType(const QString& djtype);
/// Goods leave the stock at their cost: issues and the sending side of transfers (201, 202, 601, 301).
bool LeavesAtCost(const DocTypeInfo* type);
/// A line raises the stock's value where it is booked (ckno1): receipts, stocktakes and stock
/// cost adjustments (101, 102, 302, 501). Issues, transfers out and sales cost adjustments do not.
bool RaisesStockValue(const DocTypeInfo* type);
/// The lines of the types that make the month's cost opening (receipts, stock cost adjustments,
/// issues: 101, 102, 501, 201, 202, 601), in table order.
const QList<const DocTypeInfo*>& CostOpeningTypes();
/// The bala column a type moves at ckno1; empty when it moves no stock.
QString StockColumn(const QString& djtype);

} // namespace zova
