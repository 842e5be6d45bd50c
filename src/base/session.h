#pragma once

#include <QString>

namespace zova {

/// Who is logged in, at which site. Filled once by a successful login.
struct LoginStateData {
    QString OperCode;  ///< what was typed into the login's code box (a code, or a name)
    QString OperName;
    QString OperLevel;
    QString SiteNo;
    QString SiteName;
};
extern LoginStateData LoginState;

/// The parameters loaded at start.
struct SystemParamsData {
    int BuyerTypeLen = 0;
    int BuyerNoLen = 0;
    int SellerTypeLen = 0;
    int SellerNoLen = 0;
    int GoodsLevelCount = 0;
    int GoodsLevelLen[7] = {0, 0, 0, 0, 0, 0, 0}; ///< levels 1..6; [0] unused
    int DocNoWidth = 0;
    double MaxDiscount = 0;
    int SiteLimit = 0;
    int StrictPrepay = 0;
    int EditAfterSave = 0;
    int RetailStockCheck = 0;
    int CostMethod = 0;
    int VerifyReceipts = 0;
};
extern SystemParamsData SystemParams;

/// The text of parameter pid; empty when there is no row.
QString GetParam(int pid);
/// Sets the text of parameter pid; a missing row is not created.
void SetParam(int pid, const QString& value);
/// One line of the operation log, under the logged-in operator's name.
void WriteLog(const QString& text);

/// Opens the program's connection on the books of zova.ini; returns empty text, or the message
/// "连接数据库库失败(" + the engine's message + ")". A user's first start of an installed program
/// (the data folder is not the program folder) finds no books there: new, empty ones are made.
QString ConnectMainDb();

/// The books of the data folder when it is not the program folder and they are missing: new,
/// empty books are made there (empty text), or the message why not.
QString MakeMissingUserBooks();

/// The books hold no goods and no documents yet (the login window then offers the sample books).
bool BooksAreEmpty();

/// Loads SystemParams from params in the start-up order. A text that does not convert is shown
/// through Prompt and stops the loading; that field and the later ones stay 0. False then.
bool LoadSystemParams();

} // namespace zova
