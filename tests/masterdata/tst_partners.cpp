/*
 * Tests partner code proposals, partner checks, the partner list's edit cycle, saving and deleting
 * partners with their log lines, and subordinate-site links, all against a scratch database. init
 * installs the scripted prompt and sets code lengths: customers use a 2-digit category plus a
 * 3-digit serial, suppliers 2 plus 4. The engine-row tests run once per database engine through
 * ZOVA_OPEN_BOOKS, while checks always uses fresh SQLite books. Any call that asks for
 * confirmation needs prompt.answer queued before it.
 */
#include "base/prompt.h"
#include "base/session.h"
#include "common/testdb.h"
#include "masterdata/partners.h"
#include "masterdata/sites.h"

#include <QTest>

using namespace zova;

class TestPartners : public QObject {
    Q_OBJECT
    ScriptedPrompt prompt;

private slots:
    void init()
    {
        // Prompts go to the script from here on. cleanup installs nullptr again, so a pointer to
        // this member is not left installed after the test.
        Prompt::install(&prompt);
        prompt.clear();
        // Resetting to defaults first keeps values set by an earlier test from carrying over.
        SystemParams = SystemParamsData{};
        // Customer codes come out 2 + 3 = 5 characters and supplier codes 2 + 4 = 6, which gives
        // the "5位" and "6位" refusals in checks.
        SystemParams.BuyerTypeLen = 2;
        SystemParams.BuyerNoLen = 3;
        SystemParams.SellerTypeLen = 2;
        SystemParams.SellerNoLen = 4;
    }
    void cleanup() { Prompt::install(nullptr); }

    // One data row per engine, so numbering runs on each database.
    void numbering_data() { test::AddEngineRows(); }
    void numbering()
    {
        ZOVA_OPEN_BOOKS();
        // Empty table: the category "05" followed by serial 1, padded to 3 digits, gives "05001".
        QCOMPARE(ProposePartnerCode(BuyerSide(), QStringLiteral("05")), QStringLiteral("05001"));
        // The non-numeric '5X' and the row of category 06 must not raise the serial.
        db().exec(QStringLiteral("insert into buyer(buyerno,buyertype,buyername) values('05001','05','甲'),('05007','05','乙'),"
                                 "('5X','05','导入的旧编码'),('06099','06','丙')"));
        // The highest numeric serial in category 05 is 007, so the proposal is 008.
        QCOMPARE(ProposePartnerCode(BuyerSide(), QStringLiteral("05")), QStringLiteral("05008"));
        // A supplier serial has 4 digits: "01" + "0001".
        QCOMPARE(ProposePartnerCode(SellerSide(), QStringLiteral("01")), QStringLiteral("010001"));
    }

    void checks_data()
    {
        QTest::addColumn<bool>("seller");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isNew");
        // Empty refusal means the row is accepted.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty code") << false << "" << "甲" << true << "编码不能为空";
        // The name is empty here too, yet the length refusal comes back, so the code checks run
        // before the name check.
        QTest::newRow("short code") << false << "0501" << "" << true << "编码必须是5位";
        QTest::newRow("letters") << false << "05a01" << "" << true << "编码必须是数字";
        QTest::newRow("empty name") << false << "05002" << "" << true << "名称不能为空";
        QTest::newRow("taken") << false << "05001" << "乙" << true << "编码已存在";
        // The code's first two digits need not match any category.
        QTest::newRow("other category prefix is fine") << false << "99001" << "乙" << true << "";
        // When editing, the row's own old code does not count as taken.
        QTest::newRow("own code on edit") << false << "05001" << "甲" << false << "";
        QTest::newRow("supplier: its own length") << true << "05001" << "乙" << true << "编码必须是6位";
        // Customers and suppliers are checked only against their own table, so a customer code is
        // free for a supplier.
        QTest::newRow("supplier: customer's code is free") << true << "050001" << "乙" << true << "";
        QTest::newRow("supplier: taken") << true << "050002" << "乙" << true << "编码已存在";
    }
    void checks()
    {
        QFETCH(bool, seller);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(bool, isNew);
        QFETCH(QString, refusal);
        test::OpenFreshBooks(DbEngine::Sqlite);
        // Both the 5- and 6-digit customer codes exist, so "taken" applies to either length.
        db().exec(QStringLiteral("insert into buyer(buyerno,buyertype,buyername) values('05001','05','甲'),('050001','05','甲')"));
        db().exec(QStringLiteral("insert into seller(sellerno,sellertype,sellername) values('050002','05','丙')"));
        const PartnerSide& side = seller ? SellerSide() : BuyerSide();
        const QVariantMap row{{side.codeColumn, code}, {side.nameColumn, name}};
        // The old code is passed only for edits, and it is "05001", the row "own code on edit"
        // uses.
        QCOMPARE(CheckPartner(side, row, isNew, isNew ? QString() : QStringLiteral("05001")), refusal);
    }

    // The list behind the window: a member added, renumbered, dropped, always under its category.
    void partnerList_data() { test::AddEngineRows(); }
    void partnerList()
    {
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("chief"));
        db().exec(QStringLiteral("insert into buyer(buyerno,buyertype,buyername) values('05001','05','甲'),('06001','06','丙')"));
        PartnerList list(BuyerSide());
        list.open(QString());
        // With no category open there is nothing to add to, and append returns -1.
        QCOMPARE(list.append(), -1); // no category listed
        list.open(QStringLiteral("05"));
        QCOMPARE(list.rows().rowCount(), 1);
        // The new row lands at index 1 and gets the next code, 05002. Code 06001 is in category 06
        // and does not count.
        QCOMPARE(list.append(), 1);
        QCOMPARE(list.rows().str(1, "buyerno"), QStringLiteral("05002"));
        QCOMPARE(list.append(), -1); // one pending row at a time
        list.setValue(QStringLiteral("buyername"), QStringLiteral("乙"));
        list.setValue(QStringLiteral("qcfl"), QStringLiteral("12.345"));
        QCOMPARE(list.post(), QString());
        QCOMPARE(list.state(), PartnerList::State::Browse);
        QCOMPARE(list.rows().str(list.current(), "buyername"), QStringLiteral("乙"));
        // "12.345" is stored rounded to two decimals: 12.35.
        QCOMPARE(db().scalar(QStringLiteral("select qcfl from buyer where buyerno='05002' and buyertype='05'")).toDouble(), 12.35);
        // an edit that fails keeps the row pending; cancelling restores it
        list.setCurrent(0);
        // 06001 belongs to category 06, yet it is refused: codes are unique over the whole table.
        list.setValue(QStringLiteral("buyerno"), QStringLiteral("06001"));
        QCOMPARE(list.post(), QStringLiteral("编码已存在"));
        QCOMPARE(list.state(), PartnerList::State::Edit);
        list.cancel();
        QCOMPARE(list.rows().str(0, "buyerno"), QStringLiteral("05001"));
        // renumbering stays on the row
        list.setValue(QStringLiteral("buyerno"), QStringLiteral("05009"));
        QCOMPARE(list.post(), QString());
        QCOMPARE(list.rows().str(list.current(), "buyerno"), QStringLiteral("05009"));
        // Two rows remain in category 05, 05002 and 05009, so renumbering updated 05001 rather
        // than adding a row.
        QCOMPARE(test::Count(QStringLiteral("select count(*) from buyer where buyertype='05'")), 2LL);
        // a new row dropped leaves the list as it was
        list.append();
        list.cancel();
        QCOMPARE(list.rows().rowCount(), 2);
        QCOMPARE(list.rows().str(list.current(), "buyerno"), QStringLiteral("05009"));
        // remove asks for confirmation, so the answer is queued first.
        prompt.answer(true);
        QCOMPARE(list.remove(), QString());
        QCOMPARE(list.rows().rowCount(), 1);
    }

    void saveAndDelete_data() { test::AddEngineRows(); }
    void saveAndDelete()
    {
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("chief"));
        // The buyertype '99' in the row is overridden by the category argument "05".
        QVariantMap row{{"buyerno", "05001"}, {"buyername", "王's 家电"}, {"zkd", 5.0}, {"xyed", 20000.0}, {"qcje", 100.5}, {"buyertype", "99"}};
        QCOMPARE(SavePartner(BuyerSide(), row, true, QString(), QStringLiteral("05")), QString());
        QCOMPARE(db().scalar(QStringLiteral("select buyertype from buyer where buyerno='05001'")).toString(), QStringLiteral("05"));
        // Fields missing from the row log as 0. Only customers carry the credit segment, as the
        // supplier line below shows.
        QCOMPARE(test::LastLog(), QStringLiteral("新增客户[05001]王's 家电;类别:05;折扣点%5;期初预付100.5;期初返利0;信用额度20000"));
        QVariantMap seller{{"sellerno", "010001"}, {"sellername", "格力"}};
        QCOMPARE(SavePartner(SellerSide(), seller, true, QString(), QStringLiteral("01")), QString());
        QCOMPARE(test::LastLog(), QStringLiteral("新增厂商[010001]格力;类别:01;折扣点%0;期初预付0;期初返利0"));
        // edit keeps the running totals the books have
        db().exec(QStringLiteral("update buyer set hjje=50 where buyerno='05001'"));
        row[QStringLiteral("buyerno")] = QStringLiteral("05002");
        QCOMPARE(SavePartner(BuyerSide(), row, false, QStringLiteral("05001"), QStringLiteral("05")), QString());
        QCOMPARE(db().scalar(QStringLiteral("select hjje from buyer where buyerno='05002'")).toDouble(), 50.0);
        QVERIFY(test::LastLog().startsWith(QStringLiteral("修改客户[05002]")));
        // a customer named on a document cannot go
        db().exec(QStringLiteral("insert into djm(pid,djtype,buyerno) values(1,'201','05002')"));
        bool deleted = false;
        prompt.answer(true);
        // The djm row naming 05002 blocks deletion. deleted stays false, the row stays, and no
        // deletion is logged.
        QCOMPARE(DeletePartner(BuyerSide(), QStringLiteral("05002"), &deleted), QStringLiteral("删除失败，正在使用！"));
        QVERIFY(!deleted);
        QCOMPARE(test::Count(QStringLiteral("select count(*) from buyer")), 1LL);
        QVERIFY(!test::LastLog().startsWith(QStringLiteral("删除")));
        db().exec(QStringLiteral("delete from djm"));
        prompt.answer(true);
        QCOMPARE(DeletePartner(BuyerSide(), QStringLiteral("05002"), &deleted), QString());
        QVERIFY(deleted);
        QCOMPARE(test::LastLog(), QStringLiteral("删除客户[05002]王's 家电"));
        // a supplier that goods name as their usual supplier stays
        db().exec(QStringLiteral("insert into goods(spno,sellerno) values('0101001','010001')"));
        prompt.answer(true);
        QCOMPARE(DeletePartner(SellerSide(), QStringLiteral("010001"), &deleted), QStringLiteral("删除失败，正在使用！"));
    }

    void subordinateSites_data() { test::AddEngineRows(); }
    void subordinateSites()
    {
        ZOVA_OPEN_BOOKS();
        test::LogInAs(QStringLiteral("chief"));
        // Together with site 001 already in the books, three sites exist.
        db().exec(QStringLiteral("insert into sites(siteno,sitename) values('002','东门店'),('005','西门店')"));
        SiteFsModel m;
        m.load(QStringLiteral("002"));
        // Site 002 lists only the other two sites, never itself.
        QCOMPARE(m.entries().size(), 2);
        QCOMPARE(m.entries()[0].text, QStringLiteral("[001]总店"));
        m.entries()[1].checked = true;
        m.save();
        QCOMPARE(test::Count(QStringLiteral("select count(*) from sitefs where siteno='002' and fsno='005'")), 1LL);
        QCOMPARE(test::LastLog(), QStringLiteral("站点[002]添加附属站点[005]"));
        // The second save finds no change: the count of xlog rows stays at 1.
        m.save(); // nothing changed: nothing written
        QCOMPARE(test::Count(QStringLiteral("select count(*) from xlog")), 1LL);
        m.load(QStringLiteral("002"));
        QVERIFY(m.entries()[1].checked);
        m.entries()[1].checked = false;
        m.save();
        QCOMPARE(test::Count(QStringLiteral("select count(*) from sitefs")), 0LL);
        QCOMPARE(test::LastLog(), QStringLiteral("站点[002]删除附属站点[005]"));
        // Limited 1 shows as "True" and index 2 as "最低限价2".
        QCOMPARE(SiteLogLine(QStringLiteral("新增"), "005", "西门店", 1, 2), QStringLiteral("新增站点[005]西门店;是否限价:True;限价索引:最低限价2"));
        // A null flag and index 7 both log as empty text.
        QCOMPARE(SiteLogLine(QStringLiteral("修改"), "005", "西门店", QVariant(), 7), QStringLiteral("修改站点[005]西门店;是否限价:;限价索引:"));
        // Site 001 is used by the operator table; 005 is used nowhere, so the result is empty.
        QCOMPARE(SiteUse(QStringLiteral("001")), QStringLiteral("operator"));
        QCOMPARE(SiteUse(QStringLiteral("005")), QString());
    }
};

// No widgets are involved, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestPartners)
#include "tst_partners.moc"
