#pragma once

#include "common/testdb.h"

namespace zova::test {

/// A sale (201) of three lines: a fridge to deliver, an air conditioner to deliver and install, a
/// fan neither; a retail sale (601) of two air conditioners to install; a non-sales issue (202)
/// to deliver. Brands 海尔 (H: fridge, KF-35 air conditioner) and 美的 (M: KF-35 too).
inline void ServiceShop()
{
    test::ExecAll({
        "insert into goods(spno,spname,spmodal,spdw,brandno) values('A','冰箱','BCD-1','台','H'),('K','空调','KF-35','套','H'),"
        "('F','风扇','FS-1','台','H'),('M','空调','KF-35','套','M')",
        "insert into brand(brandno,brandname) values('H','海尔'),('M','美的')",
        "insert into buyer(buyerno,buyername) values('C1','华联商厦')",
        "insert into store(ckno,ckname) values('01','一号库')",
        "insert into depart(bmno,bmname) values('D1','销售部')",
        "insert into djm(pid,djtype,djno,djdate,siteno,buyerno,ckno1,bmno,psn3,sh_buyer,sh_tel,sh_addr,sh_psn,fpno,mm) values"
        "(1,'201','000001','2026-03-02','001','C1','01','D1','李四','王先生''家','13900001111','东街1号','王先生','0012','急'),"
        "(2,'601','000001','2026-03-03','001','C1','01','D1','李四','赵女士','13800002222','西街2号','赵女士','A7',''),"
        "(3,'202','000001','2026-03-03','001','C1','01','D1','李四','仓库','','','','','')",
        "insert into djd(pid,xh,spno,sl,xsprice,zhje,sh_flag,sh_azflag) values(1,1,'A',1,2000,2000,1,0),(1,2,'K',2,3000,6000,1,1),"
        "(1,3,'F',1,100,100,0,0),(2,1,'K',1,3000,3000,0,1),(2,2,'M',3,2800,8400,0,1),(3,1,'A',1,0,0,1,1)",
    });
}

} // namespace zova::test
