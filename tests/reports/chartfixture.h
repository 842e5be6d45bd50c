#pragma once

#include "data/db.h"

#include <QString>

namespace zova::test {

/// The first quarter of 2026 for the charts: goods G01..G12 (商品01 X01 …), each sold once by a
/// sale (201) of 100 × its number in month (number mod 3) + 1 at a cost of 60 %; the odd ones to
/// 01001 (category 01 批发), the even ones to 02001 (02 零售); G01 to G06 by 小王, the others by
/// 小李; and one more sale of G01 for 5 (cost 3) to 01002 (批发) in February without a salesman.
/// Each sale is charged to its customer's account (czje), so the customers owe 张三商行 3600, 王五
/// 4200 and 李四电器 5. Other income 50 in February (利息收入), an expense of 100 in March (房租).
///   sales by month: January 3000, February 2205, March 2600 (7,805 in all)
///   margins (40 %): January 1200, February 882, March 1040
///   profit: January 1200, February 932, March 940
inline void ChartShop()
{
    Db& db = Db::main();
    for (const char* sql : {
             "insert into buyertype(buyertype,typename) values('01','批发'),('02','零售')",
             "insert into buyer(buyerno,buyername,buyertype) values('01001','张三商行','01'),('01002','李四电器','01'),('02001','王五','02')",
             "insert into fees(feeno,feename,feetp) values('F01','利息收入','0'),('F10','房租','1')",
             "insert into djmfee(pid,djtype,djno,djdate,siteno,feeno,skje) values(101,'701','0001','2026-02-10','001','F01',50),"
             "(102,'702','0001','2026-03-10','001','F10',100)",
         })
        db.exec(QString::fromUtf8(sql));
    const auto sale = [&](int pid, int month, const QString& buyer, const QVariant& psn, const QString& spno, double je) {
        db.exec(QStringLiteral("insert into djm(pid,djtype,djno,djdate,siteno,buyerno,bmno,psn3,ckno1,ysje,hjje,czje) "
                               "values(:p,'201',:n,:d,'001',:b,'B1',:s,'01',:je,:je,:je)"),
                {{"p", pid}, {"n", QStringLiteral("%1").arg(pid, 4, 10, QLatin1Char('0'))}, {"d", QDate(2026, month, 15)}, {"b", buyer},
                 {"s", psn}, {"je", je}});
        db.exec(QStringLiteral("insert into djd(pid,xh,spno,sl,je,zhje,cbje) values(:p,1,:g,1,:je,:je,:cb)"),
                {{"p", pid}, {"g", spno}, {"je", je}, {"cb", je * 0.6}});
    };
    for (int k = 1; k <= 12; ++k) {
        const QString spno = QStringLiteral("G%1").arg(k, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("insert into goods(spno,spname,spmodal,spdw) values(:s,:n,:m,'台')"),
                {{"s", spno}, {"n", QStringLiteral("商品%1").arg(k, 2, 10, QLatin1Char('0'))}, {"m", QStringLiteral("X%1").arg(k, 2, 10, QLatin1Char('0'))}});
        sale(k, k % 3 + 1, k % 2 ? QStringLiteral("01001") : QStringLiteral("02001"), k <= 6 ? QStringLiteral("小王") : QStringLiteral("小李"),
             spno, 100.0 * k);
    }
    sale(13, 2, QStringLiteral("01002"), QVariant(), QStringLiteral("G01"), 5);
}

} // namespace zova::test
