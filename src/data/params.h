#pragma once

namespace zova {

/// Row numbers (pid) of the parameters in the table params. Switches hold "1" or "0".
namespace ParamId {
constexpr int BuyerTypeLen = 1;
constexpr int BuyerNoLen = 2;
constexpr int SellerTypeLen = 3;
constexpr int SellerNoLen = 4;
constexpr int GoodsLevelCount = 5;
constexpr int GoodsLevel1Len = 7;   ///< levels 1 to 6 are pids 7 to 12
constexpr int DocNoWidth = 13;
constexpr int MaxDiscount = 14;     ///< largest discount on a sales line
constexpr int SiteLimit = 15;       ///< operators of other sites see only their sites
constexpr int BusinessName = 18;
constexpr int CostAtDiscount = 20;  ///< receipts enter cost at the discounted amount
constexpr int CostMethod = 21;      ///< 0 average, 1 first in first out, 2 batch
constexpr int StrictPrepay = 24;
constexpr int EditAfterSave = 28;   ///< saved documents may be modified and voided
constexpr int ListPriceFloor = 30;  ///< sales prices may not fall below the list price
constexpr int RetailStockCheck = 31;
constexpr int VerifyReceipts = 32;  ///< purchase receipts move stock only once verified
constexpr int CancelDelivery = 34;
constexpr int CancelInstall = 35;
} // namespace ParamId

/// Cost methods of ParamId::CostMethod.
enum CostMethodKind { CostAverage = 0, CostFifo = 1, CostBatch = 2 };

/// The switches of the business page of the parameter window, in their order on the page.
struct ParamSwitch {
    int pid;
    const char16_t* label;
};
inline constexpr ParamSwitch kBusinessSwitches[] = {
    {ParamId::EditAfterSave, u"单据保存后是否可以更改"},
    {ParamId::ListPriceFloor, u"销售单是否限价"},
    {ParamId::RetailStockCheck, u"零售单库存不足时不允许出库"},
    {ParamId::VerifyReceipts, u"是否启用入库单审核"},
    {ParamId::CancelDelivery, u"仓库送货确认后是否可以取消"},
    {ParamId::CancelInstall, u"售后安装确认后是否可以取消"},
};

} // namespace zova
