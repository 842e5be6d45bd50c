/*
 * Generates a year of books for a fictional appliance shop in the main database, and checks the
 * stock table against the documents afterwards. A seeded Generator first writes the master data,
 * then imports opening stock, then builds JSON documents one by one and passes each to
 * ImportDocument. The generator keeps its own copy of stock per warehouse and goods, and of each
 * wholesale customer's advance and rebate. Issues use that copy so they never take more than is on
 * hand, and settlements go to the customers who have used the most. All random choices come from
 * one mt19937_64, so a given seed and size repeats the same sequence of documents.
 * StockDifferences then sums the lines of each document type per stock column and compares the
 * totals with the rows of bala.
 */
#include "shopbooks.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "documents/docimport.h"
#include "masterdata/openingbalances.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <random>

namespace zova::bench {

// Each count is its full-size value times scale, rounded, but never below its floor. For example,
// scale 0.01 gives 20 goods, 2 warehouses, 12 customers, 3 suppliers and 600 documents. Warehouses
// are also capped at 50.
ShopSize ShopSize::Scaled(double scale)
{
    ShopSize s;
    auto at = [&](int full, int least) { return std::max(least, int(std::lround(full * scale))); };
    s.goods = at(2000, 20);
    s.warehouses = std::min(50, at(5, 2));
    s.customers = at(300, 12);
    s.suppliers = at(60, 3);
    s.documents = at(60000, 50);
    return s;
}

namespace {

// There are 10 categories, which matches the fixed 10 in the catalogue loop and the model letters
// 'A'+c. There are 6 streets, which matches the "% 6" and uniform(0, 5) used wherever an address
// is made.
const char* const kCategories[] = {"冰箱", "洗衣机", "空调", "电视", "热水器", "厨房电器", "小家电", "手机", "电脑", "照明"};
const char* const kBrands[] = {"海尔", "美的", "格力", "海信", "TCL", "长虹", "创维", "西门子", "松下", "小天鹅",
                               "奥克斯", "志高", "方太", "老板", "华帝", "苏泊尔", "九阳", "格兰仕", "荣事达", "容声"};
const char* const kStreets[] = {"人民路", "解放路", "中山路", "建设路", "和平街", "新华街"};

/// One goods item as the generator knows it.
struct Item {
    QString spno;
    // The purchase price is a whole number from 200 to 6000. The wholesale price xsprice is 1.18
    // times it and the retail price lsprice is 1.32 times it, each rounded to a whole number.
    double inprice;
    double xsprice;
    double lsprice;
};

// Holds the shadow state that keeps generated documents consistent. masterData must run first,
// because every later step picks from m_items, m_stores, m_suppliers, m_wholesale and m_shops, and
// an empty list would make pick draw from an empty range.
class Generator {
public:
    Generator(const ShopSize& size, quint64 seed) : m_size(size), m_rng(seed) {}

    bool run(ShopReport* report, QString* error, const std::function<void(int, int)>& progress);

private:
    // Both bounds are inclusive; pick relies on this and draws an index from 0 to size-1.
    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_rng); }
    // real draws from [0, 1), so a p of 0.2 is true in about a fifth of the calls.
    bool chance(double p) { return real(0, 1) < p; }
    template <class T> const T& pick(const QList<T>& list) { return list[uniform(0, int(list.size()) - 1)]; }

    void masterData();
    bool opening(QString* error);
    bool documents(ShopReport* report, QString* error, const std::function<void(int, int)>& progress);
    QJsonObject nextDocument(const QDate& date);

    QJsonObject purchase(const QDate& date, bool isReturn);
    QJsonObject sale(const QDate& date, bool isReturn);
    QJsonObject retail(const QDate& date);
    QJsonObject transfer(const QDate& date);
    QJsonObject stocktake(const QDate& date);
    QJsonObject settlement(const QDate& date, bool customer);
    QJsonObject cash(const QDate& date, const QString& djtype);

    /// Goods of a warehouse with at least one unit on hand, up to n different ones.
    QList<int> inStock(const QString& ckno, int n);
    // The key is "ckno|spno". operator[] inserts 0 for a pair not seen yet, so a warehouse that
    // never held an item reads as empty stock.
    double& stock(const QString& ckno, int item) { return m_stock[ckno + u'|' + m_items[item].spno]; }

    ShopSize m_size;
    std::mt19937_64 m_rng;
    QList<Item> m_items;
    QStringList m_stores;
    QStringList m_wholesale;
    QStringList m_shops;
    QStringList m_suppliers;
    QHash<QString, double> m_stock;
    // Only wholesale customers get an entry. A sale lowers it by the amount due, a return raises
    // it, and a receipt tops it up; it can go below zero.
    QHash<QString, double> m_advance; ///< what a customer has paid in advance and not yet used
    QHash<QString, double> m_rebate;  ///< the rebate a customer has left
};

// Pads with zeros to at least width digits without cutting, so code(7, 3) is "007" and code(123,
// 2) stays "123".
QString code(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

void Generator::masterData()
{
    // Every master insert runs inside this one transaction, which is committed only after the last
    // goods item.
    Transaction tx(Db::main());
    auto exec = [](const char* sql, const Params& p) { Db::main().exec(QString::fromUtf8(sql), p); };
    const int brands = int(std::size(kBrands));
    for (int b = 0; b < brands; ++b)
        exec("insert into brand(brandno,brandname) values(:c,:n)", {{"c", code(b + 1, 2)}, {"n", QString::fromUtf8(kBrands[b])}});
    for (int s = 0; s < m_size.suppliers; ++s) {
        // Supplier numbers are "01" plus four digits, for example "010001".
        const QString no = QStringLiteral("01") + code(s + 1, 4);
        m_suppliers << no;
        exec("insert into seller(sellerno,sellername,sellertype,hlpcode,zkd,qcje,qcfl,addr,phone,psn) values(:c,:n,'01',:h,0,0,0,:a,:p,:psn)",
             {{"c", no}, {"n", QString::fromUtf8(kBrands[s % brands]) + QStringLiteral("电器供应%1公司").arg(s + 1)},
              {"h", QStringLiteral("gys%1").arg(s + 1)}, {"a", QString::fromUtf8(kStreets[s % 6]) + QStringLiteral("%1号").arg(s + 1)},
              {"p", QStringLiteral("0571-8%1").arg(s + 1, 7, 10, QLatin1Char('0'))}, {"psn", QStringLiteral("联系人%1").arg(s + 1)}});
    }
    exec("insert into sellertype(sellertype,typename) values('01','家电厂商')", {});
    exec("insert into buyertype(buyertype,typename) values('01','批发客户')", {});
    exec("insert into buyertype(buyertype,typename) values('02','零售门店')", {});
    // The first customers are shops: customers/30 of them, but at least 2. With 300 customers,
    // numbers "020001" to "020010" are shops and "010011" onwards are wholesale. The running
    // number continues across both groups.
    const int shops = std::max(2, m_size.customers / 30);
    for (int c = 0; c < m_size.customers; ++c) {
        const bool shop = c < shops;
        const QString no = (shop ? QStringLiteral("02") : QStringLiteral("01")) + code(c + 1, 4);
        (shop ? m_shops : m_wholesale) << no;
        // wholesale customers pay ahead; their sales draw on the advance and the rebate
        const double advance = shop ? 0 : 20000 + 1000 * uniform(0, 30);
        // A wholesale customer starts with an advance of 20000 to 50000 in steps of 1000, which is
        // also written as qcje. The rebate starts at 100000, the same value written as qcfl.
        if (!shop) {
            m_advance.insert(no, advance);
            m_rebate.insert(no, 100000);
        }
        exec("insert into buyer(buyerno,buyername,buyertype,hlpcode,zkd,xyed,qcje,qcfl,addr,phone,psn) "
             "values(:c,:n,:t,:h,:z,:x,:q,:f,:a,:p,:psn)",
             {{"c", no}, {"n", shop ? QStringLiteral("门店%1").arg(c + 1) : QStringLiteral("客户%1商贸有限公司").arg(c + 1)},
              {"t", shop ? QStringLiteral("02") : QStringLiteral("01")}, {"h", QStringLiteral("kh%1").arg(c + 1)},
              {"z", shop ? 0 : uniform(0, 3)}, {"x", shop ? 0 : 50000}, {"q", advance}, {"f", shop ? 0 : 100000},
              {"a", QString::fromUtf8(kStreets[c % 6]) + QStringLiteral("%1号").arg(c + 1)},
              {"p", QStringLiteral("138%1").arg(c + 1, 8, 10, QLatin1Char('0'))}, {"psn", QStringLiteral("王经理%1").arg(c + 1)}});
    }
    for (int w = 0; w < m_size.warehouses; ++w) {
        m_stores << code(w + 1, 2);
        exec("insert into store(ckno,ckname,hlpcode) values(:c,:n,:h)",
             {{"c", code(w + 1, 2)}, {"n", w == 0 ? QStringLiteral("总仓") : QStringLiteral("%1号分仓").arg(w)}, {"h", QStringLiteral("ck%1").arg(w + 1)}});
    }
    // These department numbers are the bmno values the documents use: 01 for purchases, 02 for
    // sales, 03 for retail and 04 for other income.
    const QList<QPair<QString, QString>> departs{{"01", "采购部"}, {"02", "批发部"}, {"03", "零售部"}, {"04", "财务部"}};
    for (const auto& [c, n] : departs)
        exec("insert into depart(bmno,bmname,hlpcode) values(:c,:n,:c)", {{"c", c}, {"n", n}});
    // Exactly 12 staff, named 职员1 to 职员12, which is the range the documents draw their person
    // names from.
    for (int p = 0; p < 12; ++p)
        exec("insert into person(psno,psname,bmno) values(:c,:n,:b)",
             {{"c", code(p + 1, 3)}, {"n", QStringLiteral("职员%1").arg(p + 1)}, {"b", departs[p % 4].first}});
    const QList<QPair<QString, QString>> jstypes{{"01", "现金"}, {"02", "转账"}, {"03", "刷卡"}};
    for (const auto& [c, n] : jstypes)
        exec("insert into jstype(jstype,typename) values(:c,:n)", {{"c", c}, {"n", n}});
    const QList<QPair<QString, QString>> fptypes{{"01", "增值税专用发票"}, {"02", "普通发票"}};
    for (const auto& [c, n] : fptypes)
        exec("insert into fptype(fptype,typename) values(:c,:n)", {{"c", c}, {"n", n}});
    const QList<QPair<QString, QString>> accounts{{"01", "现金"}, {"02", "工商银行"}, {"03", "建设银行"}};
    for (const auto& [c, n] : accounts)
        exec("insert into account(accno,accname,bankacc,qcje) values(:c,:n,:b,:q)", {{"c", c}, {"n", n}, {"b", QString()}, {"q", 100000}});
    // The third column is 0 for the two income fees and 1 for the four others. Document 701 uses
    // fees 01 and 02; the other cash document builds 11 to 14.
    const QList<QStringList> fees{{"01", "利息收入", "0"}, {"02", "其它收入", "0"}, {"11", "房租", "1"},
                                  {"12", "工资", "1"},     {"13", "水电费", "1"},   {"14", "运费", "1"}};
    for (const QStringList& f : fees)
        exec("insert into fees(feeno,feename,feetp) values(:c,:n,:t)", {{"c", f[0]}, {"n", f[1]}, {"t", f[2]}});

    // the catalogue: 10 categories, subcategories of up to 200 goods, the goods at the third level
    const int subs = std::clamp((m_size.goods + 1999) / 2000 * 10, 1, 99);
    // The number of subcategories per category is ten times the goods count divided by 2000 and
    // rounded up, within 1 to 99. perSub is that division rounded up as well, so 10*subs*perSub is
    // never below goods. For example, 2000 goods give 10 subcategories of 20 each, and 5000 goods
    // give 30 subcategories of 17.
    const int perSub = (m_size.goods + 10 * subs - 1) / (10 * subs);
    int made = 0;
    // Codes nest: category "01", subcategory "0101", goods "0101001". The made counter stops all
    // three loops once goods items exist, so the last subcategories can be short or left out.
    for (int c = 0; c < 10 && made < m_size.goods; ++c) {
        const QString top = code(c + 1, 2);
        exec("insert into goods(spno,spname,hlpcode) values(:c,:n,:h)", {{"c", top}, {"n", QString::fromUtf8(kCategories[c])}, {"h", top}});
        for (int s = 0; s < subs && made < m_size.goods; ++s) {
            const QString sub = top + code(s + 1, 2);
            exec("insert into goods(spno,spname,hlpcode) values(:c,:n,:h)",
                 {{"c", sub}, {"n", QString::fromUtf8(kCategories[c]) + QStringLiteral("%1系列").arg(s + 1)}, {"h", sub}});
            for (int i = 0; i < perSub && made < m_size.goods; ++i, ++made) {
                const QString spno = sub + code(i + 1, 3);
                const double in = std::round(real(200, 6000));
                const Item item{spno, in, std::round(in * 1.18), std::round(in * 1.32)};
                m_items << item;
                const int brand = uniform(0, brands - 1);
                // All three special prices lprice1 to lprice3 are set to the purchase price, and
                // the cost and opening columns start at zero. The supplier is assigned round-robin
                // by made % supplier count.
                exec("insert into goods(spno,hlpcode,spname,spmodal,spdw,brandno,sellerno,inprice,xsprice,lsprice,lprice1,lprice2,lprice3,"
                     "cbsl,cbje,qcsl,qcje) values(:c,:h,:n,:m,'台',:b,:s,:i,:x,:l,:i,:i,:i,0,0,0,0)",
                     {{"c", spno}, {"h", QStringLiteral("sp%1").arg(made + 1)},
                      {"n", QString::fromUtf8(kBrands[brand]) + QString::fromUtf8(kCategories[c])},
                      {"m", QStringLiteral("%1-%2").arg(QChar(u'A' + c)).arg(made + 1, 5, 10, QLatin1Char('0'))}, {"b", code(brand + 1, 2)},
                      {"s", m_suppliers[made % m_suppliers.size()]}, {"i", item.inprice}, {"x", item.xsprice}, {"l", item.lsprice}});
            }
        }
    }
    tx.commit();
}

bool Generator::opening(QString* error)
{
    // Every goods item gets 5 to 30 units in the main warehouse, m_stores.first(). Each other
    // warehouse holds an item with probability one half. The amount is the quantity times the
    // purchase price, and the shadow stock is set to the same quantity.
    QList<OpeningBalances::Entry> entries;
    for (const QString& ck : m_stores)
        for (int i = 0; i < m_items.size(); ++i) {
            // most goods are held in the main warehouse, about half of them elsewhere
            if (ck != m_stores.first() && chance(0.5))
                continue;
            const double sl = uniform(5, 30);
            entries << OpeningBalances::Entry{ck, m_items[i].spno, sl, RoundAmount(sl * m_items[i].inprice)};
            stock(ck, i) = sl;
        }
    int failedAt = -1;
    // failedAt is the index into entries, reported as a 1-based row in front of the import's own
    // message.
    if (!OpeningBalances::Import(entries, &failedAt, error)) {
        *error = QStringLiteral("期初余额第%1行: ").arg(failedAt + 1) + *error;
        return false;
    }
    return true;
}

QList<int> Generator::inStock(const QString& ckno, int n)
{
    QList<int> out;
    // Random draws, at most 6n of them, keep distinct items with at least one unit. The result can
    // be shorter than n, or empty when the warehouse is nearly bare.
    for (int tries = 0; tries < n * 6 && out.size() < n; ++tries) {
        const int i = uniform(0, int(m_items.size()) - 1);
        if (stock(ckno, i) >= 1 && !out.contains(i))
            out << i;
    }
    return out;
}

// A purchase and its return share type 101; the return is told apart by negative quantities.
QJsonObject Generator::purchase(const QDate& date, bool isReturn)
{
    const QString ck = pick(m_stores);
    QJsonObject o{{"djtype", "101"}, {"djdate", DateText(date)}, {"sellerno", pick(m_suppliers)}, {"ckno1", ck}, {"bmno", "01"},
                  {"psn3", QStringLiteral("职员%1").arg(uniform(1, 3))}, {"psn2", QStringLiteral("职员%1").arg(uniform(4, 6))}};
    QJsonArray lines;
    if (isReturn) {
        o.insert("mm", QStringLiteral("退货：质量问题 \"包装破损\" 100%"));
        for (int i : inStock(ck, uniform(1, 3))) {
            // Caps the returned quantity at what is on hand; inStock guarantees at least one unit,
            // so the shadow stock stays at zero or above.
            const double sl = std::min(stock(ck, i), double(uniform(1, 3)));
            stock(ck, i) -= sl;
            lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", -sl}, {"inprice", m_items[i].inprice}};
        }
    } else {
        QList<int> chosen;
        const int n = uniform(3, 13);
        // Draws until it has 3 to 13 distinct goods. This needs at least 13 goods, which Scaled's
        // floor of 20 provides.
        while (chosen.size() < n) {
            const int i = uniform(0, int(m_items.size()) - 1);
            if (!chosen.contains(i))
                chosen << i;
        }
        for (int i : chosen) {
            const double sl = uniform(5, 40);
            stock(ck, i) += sl;
            // The price varies within ±5% of the purchase price and is rounded to cents. Invoice
            // numbers are only added to purchases, not to returns.
            QJsonObject line{{"spno", m_items[i].spno}, {"sl", sl}, {"inprice", std::round(m_items[i].inprice * real(0.95, 1.05) * 100) / 100}};
            if (chance(0.2))
                line.insert("zkd", double(uniform(1, 5)));
            if (chance(0.3))
                line.insert("tax", 13.0);
            if (chance(0.2))
                line.insert("fptype", "01");
            lines << line;
        }
        o.insert("fpno", QStringLiteral("FP%1").arg(uniform(100000, 999999)));
    }
    o.insert("lines", lines);
    return o;
}

// A sale and its return share type 201. The returned amount is credited back through a negative
// due.
QJsonObject Generator::sale(const QDate& date, bool isReturn)
{
    const QString ck = pick(m_stores);
    QJsonObject o{{"djtype", "201"}, {"djdate", DateText(date)}, {"ckno1", ck}, {"bmno", "02"},
                  {"psn3", QStringLiteral("职员%1").arg(uniform(4, 8))}, {"psn2", QStringLiteral("职员%1").arg(uniform(9, 12))}};
    QJsonArray lines;
    double due = 0;
    double rebate = 0;
    if (isReturn) {
        // Returned goods may be any item, not only ones held here, and they are added to this
        // warehouse's shadow stock.
        for (int n = uniform(1, 3); n > 0; --n) {
            const int i = uniform(0, int(m_items.size()) - 1);
            const double sl = uniform(1, 2);
            stock(ck, i) += sl;
            due -= sl * m_items[i].xsprice;
            lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", -sl}};
        }
        o.insert("mm", QStringLiteral("客户退货"));
    } else {
        for (int i : inStock(ck, uniform(2, 10))) {
            const double sl = std::min(stock(ck, i), double(uniform(1, 6)));
            stock(ck, i) -= sl;
            QJsonObject line{{"spno", m_items[i].spno}, {"sl", sl}};
            double price = m_items[i].xsprice;
            if (chance(0.3)) {
                price = std::round(price * real(0.97, 1.03));
                line.insert("xsprice", price);
            }
            if (chance(0.35))
                line.insert("zkd", double(uniform(1, 8)));
            if (chance(0.5))
                line.insert("tax", 13.0);
            if (chance(0.15)) {
                line.insert("sh_flag", 1);
                line.insert("sh_azflag", chance(0.5) ? 1 : 0);
            }
            // Items without a zkd read 0 and add nothing to rebate. For example, 2 units at 1000
            // with zkd 5 add 2000 to due and 100 to rebate.
            due += sl * price;
            rebate += sl * price * line.value("zkd").toDouble() / 100;
            lines << line;
        }
    }
    // the customer who has paid ahead the most of a few buys
    QString buyer = pick(m_wholesale);
    // Eleven random draws in all; the one with the largest advance wins.
    for (int k = 0; k < 10; ++k) {
        const QString other = pick(m_wholesale);
        if (m_advance.value(other) > m_advance.value(buyer))
            buyer = other;
    }
    o.insert("buyerno", buyer);
    if (!isReturn) {
        if (chance(0.1)) {
            // Uses the last three characters of the buyer number in the delivery name.
            o.insert("sh_buyer", QStringLiteral("客户%1门市部").arg(buyer.right(3)));
            o.insert("sh_tel", QStringLiteral("0571-8800%1").arg(uniform(1000, 9999)));
            o.insert("sh_addr", QString::fromUtf8(kStreets[uniform(0, 5)]) + QStringLiteral("%1号").arg(uniform(1, 300)));
        }
    }
    // When the lines come out empty, due and rebate are 0, so a document that documents() later
    // skips leaves the customer unchanged.
    m_advance[buyer] -= due;
    m_rebate[buyer] -= rebate;
    o.insert("lines", lines);
    return o;
}

QJsonObject Generator::retail(const QDate& date)
{
    const QString ck = pick(m_stores);
    // The buyer is always a shop. The payment type is 01 in about 60% of sales and 03 otherwise,
    // always against account 01.
    QJsonObject o{{"djtype", "601"}, {"djdate", DateText(date)}, {"buyerno", pick(m_shops)}, {"ckno1", ck}, {"bmno", "03"},
                  {"jstype", chance(0.6) ? "01" : "03"}, {"accno", "01"}, {"psn3", QStringLiteral("职员%1").arg(uniform(1, 12))}};
    QJsonArray lines;
    double total = 0;
    // Each line is a single unit at the retail price, and total sums the rounded line amounts.
    for (int i : inStock(ck, uniform(1, 3))) {
        const double sl = 1;
        stock(ck, i) -= sl;
        total += RoundAmount(sl * m_items[i].lsprice);
        QJsonObject line{{"spno", m_items[i].spno}, {"sl", sl}};
        if (chance(0.25)) {
            line.insert("sh_flag", 1);
            line.insert("sh_azflag", 1);
        }
        lines << line;
    }
    if (chance(0.25)) {
        o.insert("sh_buyer", QStringLiteral("李女士"));
        o.insert("sh_tel", QStringLiteral("139%1").arg(uniform(10000000, 99999999)));
        o.insert("sh_addr", QString::fromUtf8(kStreets[uniform(0, 5)]) + QStringLiteral("%1号%2室").arg(uniform(1, 300)).arg(uniform(101, 1802)));
        o.insert("sh_shdate", QStringLiteral("下午"));
    }
    // a part of the sales are paid in part, the rest later
    if (chance(0.2) && total > 0)
        o.insert("skje", RoundAmount(total * real(0.3, 0.9), 0));
    o.insert("lines", lines);
    return o;
}

QJsonObject Generator::transfer(const QDate& date)
{
    const int from = uniform(0, int(m_stores.size()) - 1);
    // Draws from one slot fewer and skips the source, so the two warehouses always differ. With 3
    // stores and from=1, a draw of 1 becomes 2. This needs at least 2 warehouses.
    int to = uniform(0, int(m_stores.size()) - 2);
    if (to >= from)
        ++to;
    const QString ck1 = m_stores[from];
    const QString ck2 = m_stores[to];
    QJsonArray lines;
    for (int i : inStock(ck1, uniform(3, 7))) {
        const double sl = std::min(stock(ck1, i), double(uniform(1, 8)));
        stock(ck1, i) -= sl;
        stock(ck2, i) += sl;
        lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", sl}};
    }
    return {{"djtype", "301"}, {"djdate", DateText(date)}, {"ckno1", ck1}, {"ckno2", ck2}, {"psn2", "职员5"}, {"lines", lines}};
}

QJsonObject Generator::stocktake(const QDate& date)
{
    const QString ck = pick(m_stores);
    QJsonArray lines;
    // inStock only returns goods with at least one unit. A shortage of 1 or 2 is therefore
    // replaced by +1 only when stock is below 2, which keeps the count non-negative.
    for (int i : inStock(ck, 10)) {
        double sl = uniform(1, 2) * (chance(0.5) ? 1 : -1);
        if (stock(ck, i) + sl < 0)
            sl = 1;
        stock(ck, i) += sl;
        lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", sl}};
    }
    return {{"djtype", "302"}, {"djdate", DateText(date)}, {"ckno1", ck}, {"mm", QStringLiteral("月末盘点")}, {"lines", lines}};
}

QJsonObject Generator::settlement(const QDate& date, bool customer)
{
    // Type 401 is money received from a customer and 402 is money paid to a supplier, both by
    // transfer into bank account 02 or 03.
    QJsonObject o{{"djtype", customer ? "401" : "402"}, {"djdate", DateText(date)}, {"jstype", "02"}, {"accno", chance(0.5) ? "02" : "03"}};
    if (customer) {
        // the customer who has used most of his advance pays again
        QString who = pick(m_wholesale);
        // Nine draws; the one with the smallest advance pays.
        for (int k = 0; k < 8; ++k) {
            const QString other = pick(m_wholesale);
            if (m_advance.value(other) < m_advance.value(who))
                who = other;
        }
        // The payment tops the advance back up to 80000 in hundreds, at least 5000. An advance of
        // 12345 gives round(676.55)*100 = 67700. The rebate tops up to 50000 and is 0 when the
        // rebate is already above that.
        const double amount = std::max(5000.0, std::round((80000 - m_advance.value(who)) / 100) * 100);
        const double rebate = std::max(0.0, std::round((50000 - m_rebate.value(who)) / 100) * 100);
        m_advance[who] += amount;
        m_rebate[who] += rebate;
        o.insert("buyerno", who);
        o.insert("skje", amount);
        o.insert("flje", rebate);
        o.insert("psn2", QStringLiteral("职员%1").arg(uniform(1, 12)));
    } else {
        o.insert("sellerno", pick(m_suppliers));
        // The supplier payment is 1000 to 20000 in steps of 100 and touches no shadow state.
        o.insert("skje", double(uniform(10, 200) * 100));
        o.insert("psn3", QStringLiteral("职员%1").arg(uniform(1, 12)));
    }
    o.insert("mm", QStringLiteral("货款"));
    return o;
}

QJsonObject Generator::cash(const QDate& date, const QString& djtype)
{
    QJsonObject o{{"djtype", djtype}, {"djdate", DateText(date)}, {"accno", "01"}, {"psn2", QStringLiteral("职员%1").arg(uniform(1, 12))}};
    // Type 703 moves 5000 to 50000 in thousands from cash account 01 to bank 02 or 03.
    if (djtype == QLatin1String("703")) {
        o.insert("accno2", chance(0.5) ? "02" : "03");
        o.insert("skje", double(uniform(5, 50) * 1000));
        o.insert("mm", QStringLiteral("存现"));
    } else if (djtype == QLatin1String("701")) {
        o.insert("feeno", chance(0.5) ? "01" : "02");
        o.insert("bmno", "04");
        o.insert("skje", double(uniform(1, 100) * 10));
    } else {
        // Any other type books an expense fee 11 to 14 for a random department, at 50 to 8000 in
        // tens.
        o.insert("feeno", QStringLiteral("1%1").arg(uniform(1, 4)));
        o.insert("bmno", code(uniform(1, 4), 2));
        o.insert("skje", double(uniform(5, 800) * 10));
        o.insert("mm", QStringLiteral("支付 50% 定金"));
    }
    return o;
}

QJsonObject Generator::nextDocument(const QDate& date)
{
    // the mix of a year, in per mille of the documents
    const int r = uniform(0, 999);
    // The shares in per mille are: purchase 100, purchase return 5, sale 250, sale return 10,
    // retail 400, transfer 33, stocktake 4, customer receipt 100, supplier payment 25, 701 30, 702
    // 40 and 703 3. Together they cover exactly 0 to 999.
    if (r < 100)
        return purchase(date, false);
    if (r < 105)
        return purchase(date, true);
    if (r < 355)
        return sale(date, false);
    if (r < 365)
        return sale(date, true);
    if (r < 765)
        return retail(date);
    if (r < 798)
        return transfer(date);
    if (r < 802)
        return stocktake(date);
    if (r < 902)
        return settlement(date, true);
    if (r < 927)
        return settlement(date, false);
    if (r < 957)
        return cash(date, QStringLiteral("701"));
    if (r < 997)
        return cash(date, QStringLiteral("702"));
    return cash(date, QStringLiteral("703"));
}

bool Generator::documents(ShopReport* report, QString* error, const std::function<void(int, int)>& progress)
{
    const QDate first(2025, 1, 1);
    int month = 0;
    for (int n = 0; n < m_size.documents; ++n) {
        // Spreads the documents evenly over 2025 by integer division. The 64-bit product avoids
        // overflow, and the last index stays below 365 days, so dates never pass December 31. For
        // example, with 60000 documents, n=30000 falls on day 182, July 2.
        const QDate date = first.addDays(qint64(n) * 365 / m_size.documents);
        // Progress is reported once per month, at that month's first document, with the month and
        // the 0-based document index.
        if (date.month() != month) {
            month = date.month();
            if (progress)
                progress(month, n);
        }
        const QJsonObject doc = nextDocument(date);
        const QJsonArray lines = doc.value(QStringLiteral("lines")).toArray();
        // an issue that found nothing in stock is no document
        if (doc.contains(QStringLiteral("lines")) && lines.isEmpty())
            continue;
        const ImportOutcome r = ImportDocument(doc);
        report->warnings += int(r.warnings.size());
        // Every warning is counted, but at most 8 distinct kinds are kept, each identified by its
        // first six characters.
        for (const QString& w : r.warnings)
            if (report->warningKinds.size() < 8 && !report->warningKinds.contains(w.left(6)))
                report->warningKinds << w.left(6);
        // The first refused document ends generation. The error names its 1-based position and its
        // type.
        if (!r.saved) {
            *error = QStringLiteral("第%1张单据(%2): %3").arg(n + 1).arg(doc.value(QStringLiteral("djtype")).toString(), r.refusal);
            return false;
        }
        ++report->documents;
        report->lines += int(lines.size());
    }
    return true;
}

bool Generator::run(ShopReport* report, QString* error, const std::function<void(int, int)>& progress)
{
    QElapsedTimer t;
    t.start();
    masterData();
    // Each phase is timed in seconds. documentSeconds is filled even when the documents fail, but
    // a failed opening returns before openingSeconds is set.
    report->masterSeconds = t.nsecsElapsed() / 1e9;
    t.restart();
    if (!opening(error))
        return false;
    report->openingSeconds = t.nsecsElapsed() / 1e9;
    t.restart();
    const bool done = documents(report, error, progress);
    report->documentSeconds = t.nsecsElapsed() / 1e9;
    return done;
}

} // namespace

bool MakeShopBooks(const ShopSize& size, quint64 seed, ShopReport* report, QString* error, const std::function<void(int, int)>& progress)
{
    // Each call builds a new generator, so its shadow stock and balances start empty whatever the
    // database already holds.
    Generator g(size, seed);
    return g.run(report, error, progress);
}

QStringList StockDifferences()
{
    // what the lines of each type put into the columns of bala, per warehouse and goods
    QHash<QString, QHash<QString, double>> expected;
    for (const DocTypeInfo& t : DocTypes()) {
        // Skips document types whose stockColumn is an empty string.
        if (!*t.stockColumn)
            continue;
        const QString col1 = QString::fromLatin1(t.stockColumn);
        const QString col2 = QString::fromLatin1(t.stockColumn2);
        for (Query q = Db::main().query(QStringLiteral("select m.ckno1,m.ckno2,d.spno,sum(d.sl) from djm m,djd d where m.pid=d.pid and m.djtype=:t"
                                                 " group by m.ckno1,m.ckno2,d.spno"),
                                  {{QStringLiteral("t"), QString::fromLatin1(t.djtype)}});
             !q.eof(); q.next()) {
            // Quantities are summed into the type's first column under the first warehouse. A type
            // with a second column also adds the same sum, with the same sign, under the second
            // warehouse when one is set, as in transfers.
            expected[col1][q.str(0) + u'|' + q.str(2)] += q.num(3);
            if (!col2.isEmpty() && !q.str(1).isEmpty())
                expected[col2][q.str(1) + u'|' + q.str(2)] += q.num(3);
        }
    }
    QStringList diffs;
    // Only these eight bala columns are compared row by row, with a tolerance of 0.001.
    const QStringList columns{"grsl", "fgsl", "zrsl", "pdsl", "xssl", "fxsl", "lssl", "zcsl"};
    QSet<QString> seen;
    for (Query q = Db::main().query(QStringLiteral("select ckno,spno,") + columns.join(u',') + QStringLiteral(" from bala")); !q.eof(); q.next()) {
        const QString key = q.str(0) + u'|' + q.str(1);
        seen.insert(key);
        for (int c = 0; c < columns.size(); ++c) {
            const double want = expected.value(columns[c]).value(key);
            if (std::fabs(q.num(c + 2) - want) > 0.001)
                diffs << QStringLiteral("仓库 %1 商品 %2: %3 为 %4，单据合计 %5").arg(q.str(0), q.str(1), columns[c]).arg(q.num(c + 2)).arg(want);
        }
    }
    // Reports non-zero expected totals for warehouse-and-goods pairs that have no bala row at all.
    // An empty result means the stock table matches the documents.
    for (auto c = expected.cbegin(); c != expected.cend(); ++c)
        for (auto k = c->cbegin(); k != c->cend(); ++k)
            if (!seen.contains(k.key()) && std::fabs(k.value()) > 0.001)
                diffs << QStringLiteral("%1 没有库存行，单据合计 %2").arg(k.key()).arg(k.value());
    return diffs;
}

} // namespace zova::bench
