#pragma once

#include "common/testdb.h"

namespace zova::test {

/// A small shop for the stock reports: three warehouses, two brands, three goods and a few
/// documents in and around March 2026 (the figures the tests expect are worked out beside them).
///
///  0101001 冰箱 (海尔): opening 10 at 1000 in 01; 03-01 bought 5 for 600 (discounted 550); 03-10
///          a stock cost adjustment of +50 and a sales cost adjustment of -50; 03-15 2 moved from
///          01 to 02 at a cost of 220; 03-31 3 sold at a cost of 330; 04-01 1 sold at retail (110).
///  0101002 洗衣机 (美的): opening 5 at 500 in 02; 2025-12-20 bought 1 for 100 in 01, 2026-01-05
///          sold again at a cost of 100.
///  0101003 空调 (海尔): 02-20 bought 4 for 400 in 01, 02-25 sold 4 at a cost of 390: no stock
///          left, but a value of 10.
inline void StockShop()
{
    test::ExecAll({
        "insert into store(ckno,ckname) values('01','一号库'),('02','二号库'),('03','三号库')",
        "insert into brand(brandno,brandname) values('B1','海尔'),('B2','美的')",
        "insert into seller(sellerno,sellername) values('S1','海尔商贸')",
        "insert into goods(spno,spname,spmodal,spdw,brandno,sellerno) values"
        "('0101001','冰箱','BCD-200','台','B1','S1'),('0101002','洗衣机','XQB-50','台','B2',''),"
        "('0101003','空调','KF-35','台','B1','')",
        "insert into bala(ckno,spno,qcsl,qcje,grsl,fgsl,zrsl,pdsl,xssl,fxsl,lssl,zcsl) values"
        "('01','0101001',10,1000,5,0,0,0,3,0,1,2),('02','0101001',0,0,0,0,2,0,0,0,0,0),"
        "('02','0101002',5,500,0,0,0,0,0,0,0,0),('01','0101002',0,0,1,0,0,0,1,0,0,0),"
        "('01','0101003',0,0,4,0,0,0,4,0,0,0)",
        "insert into djm(pid,djtype,djno,djdate,siteno,ckno1,ckno2,mm) values"
        "(1,'101','0001','2026-02-20','001','01','',''),(2,'101','0002','2026-03-01','001','01','','三月进货'),"
        "(3,'201','0001','2026-03-31','001','01','',''),(4,'301','0001','2026-03-15','001','01','02',''),"
        "(5,'601','0001','2026-04-01','001','01','',''),(6,'501','0001','2026-03-10','001','01','',''),"
        "(7,'502','0001','2026-03-10','001','01','',''),(8,'201','0002','2026-02-25','001','01','',''),"
        "(9,'101','0003','2025-12-20','001','01','',''),(10,'201','0003','2026-01-05','001','01','','')",
        "insert into djd(pid,xh,spno,sl,je,zhje,cbje) values"
        "(1,1,'0101003',4,400,400,400),(2,1,'0101001',5,600,550,600),(3,1,'0101001',3,450,450,330),"
        "(4,1,'0101001',2,0,0,220),(5,1,'0101001',1,150,150,110),(6,1,'0101001',null,50,null,null),"
        "(7,1,'0101001',null,-50,null,null),(8,1,'0101003',4,500,500,390),(9,1,'0101002',1,100,100,100),"
        "(10,1,'0101002',1,120,120,100)",
    });
}

} // namespace zova::test
