#pragma once

#include "base/result.h"

#include <QString>

namespace zova {

/// The navigator entries (roleid of the table roles) the code names. The fixed rows of roles
/// (data/schema.cpp) hold them all; an entry the code does not name has no constant.
namespace RoleId {
constexpr int Goods = 1001;               ///< 商品目录
constexpr int OpeningBalances = 1014;     ///< 期初余额
constexpr int PurchaseReceipt = 1101;     ///< 入库单
constexpr int SellerBalance = 1107;       ///< 厂商余额
constexpr int SalesDocument = 1201;       ///< 销售单
constexpr int BuyerSettlement = 1203;     ///< 客户结算单
constexpr int BuyerBalance = 1210;        ///< 客户余额
constexpr int RetailDocument = 1301;      ///< 零售单
constexpr int RetailBalances = 1302;      ///< 零售余款管理
constexpr int RetailBalanceQuery = 1303;  ///< 零售余款查询
constexpr int StockDistribution = 1405;   ///< 商品库存分布表
constexpr int CostCalc = 1603;            ///< 成本计算
constexpr int MonthClose = 1604;          ///< 月末结账
constexpr int MonthReopen = 1605;         ///< 月末反结账
constexpr int Operators = 1802;           ///< 操作员设置
constexpr int ChangePassword = 1804;      ///< 修改密码
constexpr int Backup = 1805;              ///< 数据备份
constexpr int Restore = 1807;             ///< 数据恢复
constexpr int DataInit = 1808;            ///< 数据初始化
constexpr int BalanceMaintenance = 1810;  ///< 库存余额维护
constexpr int BatchMaintenance = 1811;    ///< 批次余额维护
} // namespace RoleId

/// The sub-rights (roleid2 of roles2) of an entry.
namespace SubRightId {
constexpr int Verify = 11; ///< 入库单: 审核 (the window asks it for 审核 and for 弃审)
} // namespace SubRightId

/// The logged-in operator is an ordinary operator ("操作员", not named chief): he may use only
/// the entries rolelist grants him. Managers and chief may use every entry.
bool LimitedToGrants();

/// rolelist grants the logged-in operator entry roleid ("chief", in any letter case, needs no
/// grant). A manager too needs the grant here: the shortcut icons ask this.
bool HasRight(int roleid);
/// rolelist2 grants the logged-in operator sub-right roleid2 of entry roleid (chief needs none).
bool HasSubRight(int roleid, int roleid2);

/// Whose right RequireRight asks for.
enum class RightRule {
    Entry,    ///< the window of the entry, as the navigator offers it (managers every entry)
    Shortcut, ///< a shortcut icon: a manager too needs the grant (HasRight)
};

/// The refusal of a missing right: "无此功能权限".
Refusal NoRight();
/// Refuses with NoRight() unless the operator may use entry roleid. The navigator's shortcuts, the windows
/// that open another entry's window and every zova-cli command ask it before they read or write.
Result<> RequireRight(int roleid, RightRule rule = RightRule::Entry);
/// The refusal of a missing sub-right (a button of a window): "此操作无权限".
Result<> RequireSubRight(int roleid, int roleid2);

} // namespace zova
