/*
 * Builds a demonstration set of books in a new SQLite file. MakeSampleBooks creates the file under
 * a ".making" name, opens it as the main database and logs in as operator 001 with a prompt that
 * answers every question with Yes. Maker then runs its steps in a fixed order: code lists,
 * partners, catalogue, opening stock, four months of documents, delivery marks, and finally
 * costing and month-end close. Maker keeps its own tally of stock per warehouse so that issues
 * only take what is on hand, and it draws every random choice from a fixed-seed generator. The
 * file is renamed into place only when every step succeeded; otherwise the work files are removed.
 */
#include "maintenance/samplebooks.h"

#include "base/loginmodel.h"
#include "base/pinyin.h"
#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/books.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "documents/docimport.h"
#include "documents/retailbalances.h"
#include "engine/monthend.h"
#include "masterdata/codelist.h"
#include "masterdata/goods.h"
#include "masterdata/openingbalances.h"
#include "masterdata/partners.h"
#include "masterdata/sites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace zova {

namespace {

/// The shop's catalogue: category, brand (1 海尔, 2 美的, 3 格力), name, model, unit, purchase price.
struct SampleGoods {
    const char* sub;
    // Counts from 1: kBrands[brand - 1] names the brand, "0"+brand is its brand code, and
    // sellerOfBrand[brand - 1] supplies every product except accessories.
    int brand;
    const char* name;
    const char* model;
    const char* unit;
    // Every other price of the product is derived from this one in catalogue().
    double inprice;
};

// This order gives the brand codes 01, 02 and 03 in codeLists().
const char* const kBrands[] = {"海尔", "美的", "格力"};

// Order matters: product codes are numbered per category in this order, and m_items keeps the same
// indices.
const SampleGoods kGoods[] = {
    {"0101", 1, "双门冰箱216升", "BCD-216STPT", "台", 1450},      {"0101", 2, "双门冰箱213升", "BCD-213TM", "台", 1280},
    {"0101", 1, "双门冰箱180升", "BCD-180TMPS", "台", 1080},      {"0101", 2, "三门冰箱230升", "BCD-230TM", "台", 1560},
    {"0101", 1, "三门冰箱231升", "BCD-231WDPS", "台", 1690},      {"0102", 1, "十字对开门冰箱", "BCD-470WDPG", "台", 3650},
    {"0102", 2, "法式多门冰箱", "BCD-508WTPZM", "台", 3980},      {"0102", 1, "法式多门冰箱335升", "BCD-335WLHFD", "台", 2780},
    {"0102", 2, "对开门冰箱606升", "BCD-606WKPZM", "台", 3350},   {"0103", 1, "卧式冷柜200升", "BC/BD-200GHDT", "台", 1180},
    {"0103", 2, "卧式冷柜203升", "BD/BC-203KM", "台", 1060},      {"0103", 1, "立式冷藏展示柜", "SC-240", "台", 2150},
    {"0201", 1, "滚筒洗衣机10公斤", "EG100MATE2S", "台", 2050},   {"0201", 2, "滚筒洗衣机10公斤", "MG100V11F", "台", 1690},
    {"0201", 1, "洗烘一体机10公斤", "EG100HMATE6S", "台", 3180},  {"0201", 2, "洗烘一体机10公斤", "MD100VT55DG", "台", 2890},
    {"0201", 1, "滚筒洗衣机8公斤", "EG80B08W", "台", 1490},       {"0202", 1, "波轮洗衣机8公斤", "EB80M20Mate1", "台", 850},
    {"0202", 2, "波轮洗衣机9公斤", "MB90V33B", "台", 880},        {"0202", 2, "波轮洗衣机10公斤", "MB100ECO", "台", 1150},
    {"0202", 1, "双动力波轮洗衣机", "MS100-BZ", "台", 1680},      {"0301", 3, "挂式空调1.5匹", "KFR-35GW/NhGc1B", "台", 2380},
    {"0301", 2, "挂式空调1.5匹", "KFR-35GW/N8MJA3", "台", 2150},  {"0301", 1, "挂式空调1匹", "KFR-26GW/B1KBB81U1", "台", 1750},
    {"0301", 3, "挂式空调大1匹", "KFR-26GW/NhAe1BAj", "台", 2050}, {"0301", 2, "挂式空调大1匹", "KFR-26GW/N8MXC1", "台", 1950},
    {"0301", 1, "挂式空调2匹", "KFR-50GW/01KBB83U1", "台", 3350}, {"0302", 3, "柜式空调3匹", "KFR-72LW/NhAb1BAj", "台", 5980},
    {"0302", 2, "柜式空调2匹", "KFR-51LW/N8MJA3", "台", 4250},    {"0302", 1, "柜式空调3匹", "KFR-72LW/28LBA81U1", "台", 5650},
    {"0302", 3, "柜式空调2匹", "KFR-50LW/NhGc1B", "台", 4780},    {"0401", 1, "电热水器60升", "EC6001-MC3", "台", 880},
    {"0401", 2, "电热水器60升", "F6021-JA1", "台", 820},          {"0401", 1, "电热水器80升", "EC8002-JC5U1", "台", 1350},
    {"0401", 2, "速热电热水器50升", "F5021-A2", "台", 690},       {"0402", 2, "燃气热水器13升", "JSQ25-HWF", "台", 1180},
    {"0402", 1, "燃气热水器16升", "JSQ30-16WN5S", "台", 1780},    {"0402", 2, "零冷水燃气热水器16升", "JSQ30-RX5", "台", 2280},
    {"0501", 2, "侧吸式吸油烟机", "CXW-140-J25", "台", 1050},     {"0501", 1, "顶侧双吸油烟机", "CXW-219-E900C6J", "台", 1880},
    {"0501", 2, "欧式吸油烟机", "CXW-220-T33A", "台", 1580},      {"0502", 2, "嵌入式燃气灶", "JZT-Q216B", "台", 520},
    {"0502", 1, "嵌入式燃气灶", "JZT-Q2BE5", "台", 610},          {"0502", 2, "台嵌两用燃气灶", "JZT-Q230B", "台", 420},
    {"0503", 2, "微波炉20升", "M1-L213B", "台", 330},             {"0503", 3, "微波炉23升", "WB23-K1", "台", 380},
    {"0503", 2, "变频微波炉23升", "PC23M6W", "台", 560},          {"0601", 2, "电饭煲4升", "MB-FB40E511", "台", 230},
    {"0601", 3, "电饭煲5升", "GDF-5001", "台", 250},              {"0601", 1, "IH电饭煲4升", "HRC-IFS4001", "台", 420},
    {"0601", 2, "电压力锅5升", "MY-YL50E508", "台", 310},         {"0602", 2, "落地扇", "FS40-18DR", "台", 150},
    {"0602", 3, "遥控落地扇", "FD-4012Ah7", "台", 185},           {"0602", 2, "冷风扇", "AAB10A", "台", 320},
    {"0603", 2, "电水壶1.7升", "SH17X301", "个", 75},             {"0603", 1, "电水壶1.5升", "HKT-2811", "个", 68},
    {"0603", 3, "养生壶1.5升", "GK-1502", "个", 125},             {"0701", 3, "空调铜管(1.5匹)", "TG-15", "米", 38},
    {"0701", 3, "空调支架", "ZJ-01", "套", 45},                   {"0701", 2, "空调排水管", "PSG-3", "米", 6},
    {"0701", 1, "空调安装辅材包", "FC-35", "套", 60},
};

/// The category tree: code and name (the first level two digits, the second four).
const char* const kCategories[][2] = {
    {"01", "冰箱冷柜"},   {"0101", "双门三门冰箱"}, {"0102", "多门对开门冰箱"}, {"0103", "冷柜"},
    {"02", "洗衣机"},     {"0201", "滚筒洗衣机"},   {"0202", "波轮洗衣机"},
    {"03", "空调"},       {"0301", "挂式空调"},     {"0302", "柜式空调"},
    {"04", "热水器"},     {"0401", "电热水器"},     {"0402", "燃气热水器"},
    {"05", "厨房电器"},   {"0501", "吸油烟机"},     {"0502", "燃气灶"},         {"0503", "微波炉"},
    {"06", "小家电"},     {"0601", "电饭煲"},       {"0602", "电风扇"},         {"0603", "电水壶"},
    {"07", "安装配件"},   {"0701", "空调配件"},
};

/// A small generator of its own, so that the books come out the same with any standard library.
class Dice {
public:
    explicit Dice(quint64 seed) : m_state(seed) {}
    quint32 next()
    {
        // Unsigned arithmetic wraps modulo 2^64, and the top 31 bits of the state are returned.
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    // Both ends are included: between(3, 10) takes next() % 8 and adds 3. It needs hi >= lo.
    int between(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
    // chance(30) is true for rolls 1 to 30 out of 1 to 100.
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    quint64 m_state;
};

/// Answers Yes to every question and keeps the warnings; information is not needed.
class SamplePrompt : public Prompt {
public:
    void information(const QString&, const QString&) override {}
    // Only the last error is kept; MakeSampleBooks appends it to a failure text.
    void error(const QString& text, const QString&) override { m_last = text; }
    void warning(const QString& text, const QString&) override { m_warnings << text; }
    bool question(const QString&, const QString&) override { return true; }
    // Every input is declined and every file choice cancelled.
    bool input(const QString&, const QString&, QString*) override { return false; }
    QString chooseFile(const FileQuestion&) override { return {}; }
    QString m_last;
    QStringList m_warnings;
};

/// The EAN-13 bar code of twelve digits with its check digit.
QString Ean13(const QString& twelve)
{
    // Weights 1 and 3 alternate, starting with 1 on the first digit, and the check digit brings
    // the total up to a multiple of ten. A sum of 87 gives 3; a sum of 90 gives 0. At least twelve
    // digits are needed; catalogue passes "6920", the brand digit and the seven-digit product
    // code.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (twelve.at(i).unicode() - '0') * (i % 2 ? 3 : 1);
    return twelve + QChar(u'0' + (10 - sum % 10) % 10);
}

/// A retail price as a shop writes it: 1885 → 1899, 97.5 → 99.
double RetailPrice(double value)
{
    // A value already on a step lands just below it: 500 gives 499 and 40 gives 39.
    const double step = value >= 500 ? 100 : 10;
    return std::ceil(value / step) * step - 1;
}

// A catalogue product as Maker remembers it. xsprice is the rounded wholesale price before the
// inprice + 1 floor is applied.
struct Item {
    QString spno;
    QString sub;
    double inprice = 0;
    double xsprice = 0;
};

class Maker {
public:
    // The first month is three months before today's, and the fixed seed makes the draws the same
    // on every run.
    Maker(const QDate& today, SampleReport* report, const std::function<void(const QString&)>& progress)
        : m_today(today), m_first(SampleFirstMonth(today)), m_report(report), m_progress(progress), m_dice(20260101)
    {
    }
    QString run();

private:
    // A step is reported only when a progress callback was given.
    void say(const QString& step)
    {
        if (m_progress)
            m_progress(step);
    }
    QString codeLists();
    QString partners();
    QString catalogue();
    QString opening();
    QString documents();
    QString marks();
    QString costs();

    QString save(const QJsonObject& doc, qint64* pid = nullptr);
    QJsonObject purchase(const QDate& d, bool isReturn);
    QJsonObject sale(const QDate& d, bool isReturn);
    QJsonObject retail(const QDate& d);
    QJsonObject transfer(const QDate& d);
    QJsonObject otherReceipt(const QDate& d);
    QJsonObject otherIssue(const QDate& d);
    QJsonObject stocktake(const QDate& d);
    QJsonObject costAdjust(const QDate& d, const QString& djtype);
    QJsonObject settlement(const QDate& d, bool customer);
    QJsonObject cash(const QDate& d, const QString& djtype);

    // The tally is keyed "warehouse|product". An unseen key is created at 0, and callers assign or
    // adjust it through the returned reference.
    double& stock(const QString& ck, int item) { return m_stock[ck + u'|' + m_items[item].spno]; }
    /// Up to n different goods of a warehouse with at least least units on hand.
    QList<int> inStock(const QString& ck, int n, double least = 1);

    QDate m_today;
    QDate m_first;
    SampleReport* m_report;
    std::function<void(const QString&)> m_progress;
    Dice m_dice;
    QList<Item> m_items;
    // Maker's own tally, kept in step with each document it builds; the books are never read for
    // it.
    QHash<QString, double> m_stock;
    QList<qint64> m_owing;          ///< retail sales paid in part
    QList<QPair<qint64, QDate>> m_deliveries; ///< documents with lines to deliver, and their dates
};

QDate MonthStart(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// Customers of types 01 and 03 as created in partners(). kShops are the two counters; kSuppliers
// are the supplier codes, the first three indexed by brand.
const QStringList kWholesale{"010001", "010002", "010003", "010004", "030001", "030002"};
const QStringList kShops{"020001", "020002"};
const QStringList kSuppliers{"010001", "010002", "020001", "020002"};

// Every row goes through the same CodeListModel as the windows, so their checks apply, and the
// first refusal ends the step with the list's name.
QString Maker::codeLists()
{
    say(QStringLiteral("基础资料"));
    struct Row {
        const char* list;
        const char* kind;
        QList<QPair<const char*, QVariant>> values;
    };
    const QList<Row> rows = {
        {"TfrmStore", "", {{"ckno", "01"}, {"ckname", QStringLiteral("门市仓库")}}},
        {"TfrmStore", "", {{"ckno", "02"}, {"ckname", QStringLiteral("城东仓库")}}},
        {"TfrmDepart", "", {{"bmno", "01"}, {"bmname", QStringLiteral("采购部")}}},
        {"TfrmDepart", "", {{"bmno", "02"}, {"bmname", QStringLiteral("批发部")}}},
        {"TfrmDepart", "", {{"bmno", "03"}, {"bmname", QStringLiteral("门市部")}}},
        {"TfrmDepart", "", {{"bmno", "04"}, {"bmname", QStringLiteral("财务部")}}},
        {"TfrmDepart", "", {{"bmno", "05"}, {"bmname", QStringLiteral("售后服务部")}}},
        {"TfrmBrand", "", {{"brandno", "01"}, {"brandname", QString::fromUtf8(kBrands[0])}}},
        {"TfrmBrand", "", {{"brandno", "02"}, {"brandname", QString::fromUtf8(kBrands[1])}}},
        {"TfrmBrand", "", {{"brandno", "03"}, {"brandname", QString::fromUtf8(kBrands[2])}}},
        {"TfrmJsType", "", {{"jstype", "01"}, {"typename", QStringLiteral("现金")}}},
        {"TfrmJsType", "", {{"jstype", "02"}, {"typename", QStringLiteral("银行转账")}}},
        {"TfrmJsType", "", {{"jstype", "03"}, {"typename", QStringLiteral("刷卡")}}},
        {"TfrmJsType", "", {{"jstype", "04"}, {"typename", QStringLiteral("微信支付")}}},
        {"TfrmFpType", "", {{"fptype", "01"}, {"typename", QStringLiteral("增值税专用发票")}}},
        {"TfrmFpType", "", {{"fptype", "02"}, {"typename", QStringLiteral("增值税普通发票")}}},
        {"TfrmAccount", "", {{"accno", "01"}, {"accname", QStringLiteral("现金")}, {"qcje", 20000.0}}},
        {"TfrmAccount", "", {{"accno", "02"}, {"accname", QStringLiteral("工商银行")}, {"bankacc", QStringLiteral("6222 0216 0200 1234 567")}, {"qcje", 250000.0}}},
        {"TfrmAccount", "", {{"accno", "03"}, {"accname", QStringLiteral("建设银行")}, {"bankacc", QStringLiteral("6217 0036 1000 7654 321")}, {"qcje", 120000.0}}},
        {"TfrmFeeType", "0", {{"feeno", "01"}, {"feename", QStringLiteral("利息收入")}}},
        {"TfrmFeeType", "0", {{"feeno", "02"}, {"feename", QStringLiteral("安装服务收入")}}},
        {"TfrmFeeType", "1", {{"feeno", "11"}, {"feename", QStringLiteral("房租")}}},
        {"TfrmFeeType", "1", {{"feeno", "12"}, {"feename", QStringLiteral("工资")}}},
        {"TfrmFeeType", "1", {{"feeno", "13"}, {"feename", QStringLiteral("水电费")}}},
        {"TfrmFeeType", "1", {{"feeno", "14"}, {"feename", QStringLiteral("运杂费")}}},
        {"TfrmBuyerType", "", {{"buyertype", "01"}, {"typename", QStringLiteral("批发客户")}}},
        {"TfrmBuyerType", "", {{"buyertype", "02"}, {"typename", QStringLiteral("门市")}}},
        {"TfrmBuyerType", "", {{"buyertype", "03"}, {"typename", QStringLiteral("工程客户")}}},
        {"TfrmSellerType", "", {{"sellertype", "01"}, {"typename", QStringLiteral("厂家直供")}}},
        {"TfrmSellerType", "", {{"sellertype", "02"}, {"typename", QStringLiteral("区域代理")}}},
    };
    for (const Row& r : rows) {
        const CodeListDef* def = FindCodeList(QString::fromLatin1(r.list));
        CodeListModel list(*def, QString::fromLatin1(r.kind));
        list.open();
        const int row = list.append();
        for (const auto& [column, value] : r.values)
            list.setValue(row, QString::fromLatin1(column), value);
        if (const QString refusal = list.post(); !refusal.isEmpty())
            return QString::fromLatin1(r.list) + QStringLiteral(": ") + refusal;
    }
    // the staff of each department
    const QList<QStringList> persons = {
        {"01", "001", "张伟"}, {"01", "002", "李娜"}, {"02", "003", "王强"}, {"02", "004", "刘洋"}, {"03", "005", "陈静"},
        {"03", "006", "杨帆"}, {"03", "007", "赵敏"}, {"04", "008", "孙丽"}, {"05", "009", "周杰"}, {"05", "010", "吴磊"},
    };
    for (const QStringList& p : persons) {
        // Each person's list is opened with his department code as the kind.
        CodeListModel list(PersonListDef(), p[0]);
        list.open();
        const int row = list.append();
        list.setValue(row, QStringLiteral("psno"), p[1]);
        list.setValue(row, QStringLiteral("psname"), p[2]);
        // psno × 137 mod 10000, padded to four digits: "003" gives 411, so the number is
        // 13905710411.
        list.setValue(row, QStringLiteral("phone"), QStringLiteral("1390571%1").arg(p[1].toInt() * 137 % 10000, 4, 10, QLatin1Char('0')));
        if (const QString refusal = list.post(); !refusal.isEmpty())
            return QStringLiteral("人员: ") + refusal;
    }
    SetParam(18, QStringLiteral("晴鹭家电商行（示例账套）"));
    return {};
}

// Saves the customers and suppliers. No step is announced here, so the progress display still
// shows the previous one.
QString Maker::partners()
{
    struct Partner {
        bool customer;
        const char* type;
        const char* code;
        const char* name;
        const char* contact;
        const char* phone;
        const char* addr;
        double zkd;
        double advance;
    };
    // Codes repeat between customers and suppliers (010001 is both), and each row goes to its own
    // side.
    const Partner list[] = {
        {true, "01", "010001", "城西家电商行", "赵建国", "0571-86012345", "城西区文一路88号", 2, 30000},
        {true, "01", "010002", "新华电器经营部", "钱小红", "0571-85023456", "新华路215号", 3, 20000},
        {true, "01", "010003", "宏达电器城", "孙宏达", "0571-87034567", "建设路36号宏达广场", 2, 40000},
        {true, "01", "010004", "顺发五金家电店", "李顺发", "13905718899", "和平街12号", 0, 10000},
        {true, "02", "020001", "人民路门市", "陈静", "0571-86661234", "人民路100号", 0, 0},
        {true, "02", "020002", "解放路门市", "杨帆", "0571-86662345", "解放路58号", 0, 0},
        {true, "03", "030001", "金桥装饰工程有限公司", "周经理", "0571-88881234", "金桥工业园3幢", 5, 60000},
        {true, "03", "030002", "锦绣花园物业管理处", "吴主任", "0571-88772345", "锦绣花园南门", 3, 20000},
        {false, "01", "010001", "海尔智家华东销售公司", "郑经理", "0532-88938888", "青岛市海尔路1号", 0, 0},
        {false, "01", "010002", "美的家电华东销售分公司", "冯经理", "0757-26338888", "佛山市北滘镇美的大道6号", 0, 0},
        {false, "02", "020001", "格力电器省级代理商行", "何经理", "0571-88126666", "江干区机场路168号", 0, 0},
        {false, "02", "020002", "恒通电器配件商行", "许老板", "13805710066", "五金城B区21号", 0, 0},
    };
    for (const Partner& p : list) {
        const PartnerSide& side = p.customer ? BuyerSide() : SellerSide();
        // Customers with a zkd above 0 get qcfl 5000, and customers whose qcje is above 0 get xyed
        // 100000.
        QVariantMap row{{side.codeColumn, QString::fromLatin1(p.code)},
                        {side.nameColumn, QString::fromUtf8(p.name)},
                        {QStringLiteral("hlpcode"), PinyinInitials(QString::fromUtf8(p.name))},
                        {QStringLiteral("psn"), QString::fromUtf8(p.contact)},
                        {QStringLiteral("phone"), QString::fromLatin1(p.phone)},
                        {QStringLiteral("addr"), QString::fromUtf8(p.addr)},
                        {QStringLiteral("zkd"), p.zkd},
                        {QStringLiteral("qcje"), p.advance},
                        {QStringLiteral("qcfl"), p.customer && p.zkd > 0 ? 5000.0 : 0.0}};
        if (p.customer)
            row.insert(QStringLiteral("xyed"), p.advance > 0 ? 100000.0 : 0.0);
        if (const QString refusal = SavePartner(side, row, true, QString(), QString::fromLatin1(p.type)); !refusal.isEmpty())
            return QString::fromUtf8(p.name) + QStringLiteral(": ") + refusal;
    }
    return {};
}

// Categories are saved before the goods that are coded under them.
QString Maker::catalogue()
{
    say(QStringLiteral("商品目录"));
    for (const auto& c : kCategories) {
        Goods::Entry e;
        e.spno = QString::fromLatin1(c[0]);
        e.spname = QString::fromUtf8(c[1]);
        e.hlpcode = PinyinInitials(e.spname);
        if (const QString refusal = Goods::Save(e, true, QString()); !refusal.isEmpty())
            return e.spname + QStringLiteral(": ") + refusal;
    }
    QHash<QString, int> serial;
    const QStringList sellerOfBrand{"010001", "010002", "020001"};
    for (const SampleGoods& g : kGoods) {
        const QString sub = QString::fromLatin1(g.sub);
        Goods::Entry e;
        // Category code plus a three-digit serial counted per category: the third "0201" product
        // becomes "0201003".
        e.spno = sub + QStringLiteral("%1").arg(++serial[sub], 3, 10, QLatin1Char('0'));
        e.spname = QString::fromUtf8(kBrands[g.brand - 1]) + QString::fromUtf8(g.name);
        e.hlpcode = PinyinInitials(e.spname);
        e.spmodal = QString::fromLatin1(g.model);
        e.spdw = QString::fromUtf8(g.unit);
        e.jyfs = QStringLiteral("经销");
        e.brandno = QStringLiteral("0%1").arg(g.brand);
        // Accessories come from 020002; other goods come from their brand's supplier, so brand 3
        // comes from 020001.
        e.sellerno = sub == QLatin1String("0701") ? QStringLiteral("020002") : sellerOfBrand[g.brand - 1];
        // Brand 2 with code "0101002" gives Ean13("692020101002").
        e.barcode = Ean13(QStringLiteral("6920%1").arg(g.brand) + e.spno);
        // Purchase price plus 12%, rounded to tens: 1450 gives 1624, so 1620. The saved wholesale
        // price is at least inprice + 1.
        const double xs = std::round(g.inprice * 1.12 / 10) * 10;
        e.inprice = QString::number(g.inprice, 'f', 2);
        e.xsprice = QString::number(std::max(xs, g.inprice + 1), 'f', 2);
        // With a purchase price of 1080, lsprice is RetailPrice(1404) = 1499 and lprice1 is 1134;
        // lprice2 and lprice3 equal the purchase price.
        e.lsprice = QString::number(RetailPrice(g.inprice * 1.3), 'f', 2);
        e.lprice1 = QString::number(std::round(g.inprice * 1.05), 'f', 2);
        e.lprice2 = e.inprice;
        e.lprice3 = e.inprice;
        if (const QString refusal = Goods::Save(e, true, QString()); !refusal.isEmpty())
            return e.spname + QStringLiteral(": ") + refusal;
        // m_items keeps kGoods' index order, and retail() recomputes the retail price from
        // inprice.
        m_items << Item{e.spno, sub, g.inprice, xs};
    }
    return {};
}

// Every product is stocked in warehouse 01, and every even index also in 02: accessories with 40
// to 120 and 50 units, other goods with 3 to 10 and 2 to 6. The tally gets the same quantities.
QString Maker::opening()
{
    say(QStringLiteral("期初库存"));
    QList<OpeningBalances::Entry> entries;
    for (int i = 0; i < m_items.size(); ++i) {
        const bool bulk = m_items[i].sub == QLatin1String("0701");
        const double main = bulk ? m_dice.between(40, 120) : m_dice.between(3, 10);
        // The amount is the quantity times the purchase price, rounded by RoundAmount.
        entries << OpeningBalances::Entry{QStringLiteral("01"), m_items[i].spno, main, RoundAmount(main * m_items[i].inprice)};
        stock(QStringLiteral("01"), i) = main;
        if (i % 2 == 0) {
            const double other = bulk ? 50 : m_dice.between(2, 6);
            entries << OpeningBalances::Entry{QStringLiteral("02"), m_items[i].spno, other, RoundAmount(other * m_items[i].inprice)};
            stock(QStringLiteral("02"), i) = other;
        }
    }
    int failedAt = -1;
    QString refusal;
    // failedAt counts from 0, while the message counts from 1.
    if (!OpeningBalances::Import(entries, &failedAt, &refusal))
        return QStringLiteral("期初余额第%1行: ").arg(failedAt + 1) + refusal;
    return {};
}

// Makes at most n × 8 random draws, so it may return fewer than n goods, or none; each index
// appears at most once.
QList<int> Maker::inStock(const QString& ck, int n, double least)
{
    QList<int> out;
    for (int tries = 0; tries < n * 8 && out.size() < n; ++tries) {
        const int i = m_dice.between(0, int(m_items.size()) - 1);
        if (stock(ck, i) >= least && !out.contains(i))
            out << i;
    }
    return out;
}

QString Maker::save(const QJsonObject& doc, qint64* pid)
{
    const QJsonArray lines = doc.value(QStringLiteral("lines")).toArray();
    // A document built with a lines key but no line (inStock found nothing) is skipped without
    // error and not counted. Documents without lines, such as settlements, go on to the import.
    if (doc.contains(QStringLiteral("lines")) && lines.isEmpty())
        return {};
    const ImportOutcome r = ImportDocument(doc);
    // Warnings are kept even when the document is refused.
    if (m_report)
        m_report->warnings += r.warnings;
    if (!r.saved)
        return DocTypeTitle(doc.value(QStringLiteral("djtype")).toString()) + u' ' + doc.value(QStringLiteral("djdate")).toString()
            + QStringLiteral(": ") + r.refusal;
    // pid is left untouched when a document is skipped, which callers see as their initial 0.
    if (pid)
        *pid = r.pid;
    if (m_report) {
        ++m_report->documents;
        m_report->lines += int(lines.size());
    }
    return {};
}

QJsonObject Maker::purchase(const QDate& d, bool isReturn)
{
    // Brand index 0 to 2 picks the supplier; warehouse 01 is chosen seven times in ten.
    const int brand = m_dice.between(0, 2);
    const QString ck = m_dice.chance(70) ? QStringLiteral("01") : QStringLiteral("02");
    QJsonObject o{{"djtype", "101"}, {"djdate", DateText(d)}, {"sellerno", kSuppliers[brand]}, {"ckno1", ck}, {"bmno", "01"},
                  {"psn3", QStringLiteral("张伟")}, {"psn2", QStringLiteral("李娜")}};
    QJsonArray lines;
    if (isReturn) {
        o.insert("mm", QStringLiteral("退货：外包装破损"));
        // A return takes back one unit of a product with at least two on hand, at quantity -1.
        for (int i : inStock(ck, 1, 2)) {
            stock(ck, i) -= 1;
            lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", -1.0}, {"inprice", m_items[i].inprice}};
        }
    } else {
        o.insert("fpno", QStringLiteral("NO.%1").arg(m_dice.between(10000000, 99999999)));
        // Six purchases in ten are taxed on every line at 13% with invoice type 01.
        const bool taxed = m_dice.chance(60);
        QList<int> chosen;
        // The bound is rolled again on every pass, so the count ends between 3 and 6 unless the 40
        // draws run out first; every pass uses up draws.
        for (int tries = 0; tries < 40 && chosen.size() < m_dice.between(3, 6); ++tries) {
            const int i = m_dice.between(0, int(m_items.size()) - 1);
            if (!chosen.contains(i))
                chosen << i;
        }
        for (int i : chosen) {
            // Accessories arrive 50 at a time, other goods 3 to 10.
            const double sl = m_items[i].sub == QLatin1String("0701") ? 50 : m_dice.between(3, 10);
            stock(ck, i) += sl;
            QJsonObject line{{"spno", m_items[i].spno}, {"sl", sl}, {"inprice", m_items[i].inprice}};
            if (taxed) {
                line.insert("tax", 13.0);
                line.insert("fptype", "01");
            }
            if (m_dice.chance(20))
                line.insert("zkd", 2.0);
            lines << line;
        }
    }
    o.insert("lines", lines);
    return o;
}

QJsonObject Maker::sale(const QDate& d, bool isReturn)
{
    const QString buyer = kWholesale[m_dice.between(0, int(kWholesale.size()) - 1)];
    const QString ck = m_dice.chance(60) ? QStringLiteral("01") : QStringLiteral("02");
    QJsonObject o{{"djtype", "201"}, {"djdate", DateText(d)}, {"buyerno", buyer}, {"ckno1", ck}, {"bmno", "02"},
                  {"psn3", m_dice.chance(50) ? QStringLiteral("王强") : QStringLiteral("刘洋")}, {"psn2", QStringLiteral("李娜")}};
    QJsonArray lines;
    bool deliver = false;
    if (isReturn) {
        o.insert("mm", QStringLiteral("客户退货"));
        const int i = m_dice.between(0, int(m_items.size()) - 1);
        stock(ck, i) += 1;
        // A customer return brings one unit of any product back, so the tally rises.
        lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", -1.0}};
    } else {
        for (int i : inStock(ck, m_dice.between(2, 4), 2)) {
            // Never more than the tally holds: with 2 on hand and a roll of 4, 2 are sold.
            const double sl = std::min(stock(ck, i), double(m_dice.between(1, 4)));
            stock(ck, i) -= sl;
            QJsonObject line{{"spno", m_items[i].spno}, {"sl", sl}};
            if (m_dice.chance(40))
                line.insert("zkd", double(m_dice.between(2, 5)));
            if (m_dice.chance(50))
                line.insert("tax", 13.0);
            // Air conditioners (03) are always delivered, other goods one time in four, and
            // installation is marked for 03 and 04. For 03 the chance is not rolled, which shifts
            // the draws that follow.
            if (m_items[i].sub.startsWith(QLatin1String("03")) || m_dice.chance(25)) {
                line.insert("sh_flag", 1);
                line.insert("sh_azflag", m_items[i].sub.startsWith(QLatin1String("03")) || m_items[i].sub.startsWith(QLatin1String("04")) ? 1 : 0);
                deliver = true;
            }
            lines << line;
        }
        // Delivery details, due the next morning, are written when any line is delivered.
        if (deliver) {
            o.insert("sh_buyer", QStringLiteral("%1").arg(buyer == QLatin1String("030001") ? QStringLiteral("金桥装饰工程有限公司") : QStringLiteral("城西家电商行")));
            o.insert("sh_psn", QStringLiteral("赵先生"));
            o.insert("sh_tel", QStringLiteral("1380571%1").arg(m_dice.between(1000, 9999)));
            o.insert("sh_addr", QStringLiteral("滨江区江南大道%1号").arg(m_dice.between(1, 500)));
            o.insert("sh_shdate", DateText(d.addDays(1)) + QStringLiteral(" 上午"));
            o.insert("mm", QStringLiteral("送货上门"));
        }
    }
    o.insert("lines", lines);
    return o;
}

QJsonObject Maker::retail(const QDate& d)
{
    const QString ck = QStringLiteral("01");
    const bool second = m_dice.chance(30);
    // Thirty percent of sales go to the second counter and its clerk. Payment type: a first roll
    // of 2 gives 03; otherwise a second roll of 1 gives 01 and anything else gives 04, so 02 never
    // occurs.
    QJsonObject o{{"djtype", "601"}, {"djdate", DateText(d)}, {"buyerno", kShops[second ? 1 : 0]}, {"ckno1", ck}, {"bmno", "03"},
                  {"jstype", QStringLiteral("0%1").arg(m_dice.between(1, 4) == 2 ? 3 : m_dice.between(1, 4) == 1 ? 1 : 4)},
                  {"accno", "01"}, {"psn3", second ? QStringLiteral("杨帆") : QStringLiteral("陈静")}};
    // Card payments go to account 02 instead of the cash account.
    if (o.value("jstype").toString() == QLatin1String("03"))
        o.insert("accno", "02");
    QJsonArray lines;
    // The deposit below is r × 10% of total, rounded to hundreds, with r from 3 to 6: a total of
    // 3798 with r = 4 gives 15.192, so 1500.
    double total = 0;
    bool deliver = false;
    // One or two goods with at least one on hand, one unit each; total estimates the bill with the
    // same rule as lsprice.
    for (int i : inStock(ck, m_dice.between(1, 2))) {
        stock(ck, i) -= 1;
        total += RetailPrice(m_items[i].inprice * 1.3);
        QJsonObject line{{"spno", m_items[i].spno}, {"sl", 1.0}};
        const QString sub = m_items[i].sub;
        // Categories 01 to 04 are delivered, and 03 and 04 are also installed.
        if (sub.startsWith(QLatin1String("01")) || sub.startsWith(QLatin1String("02")) || sub.startsWith(QLatin1String("03"))
            || sub.startsWith(QLatin1String("04"))) {
            line.insert("sh_flag", 1);
            line.insert("sh_azflag", sub.startsWith(QLatin1String("03")) || sub.startsWith(QLatin1String("04")) ? 1 : 0);
            deliver = true;
        }
        lines << line;
    }
    if (deliver) {
        const char* const names[] = {"李女士", "王先生", "张阿姨", "刘先生", "陈女士"};
        o.insert("sh_buyer", QString::fromUtf8(names[m_dice.between(0, 4)]));
        o.insert("sh_tel", QStringLiteral("139%1").arg(m_dice.between(10000000, 99999999)));
        o.insert("sh_addr", QStringLiteral("阳光小区%1幢%2室").arg(m_dice.between(1, 30)).arg(m_dice.between(101, 1802)));
        o.insert("sh_shdate", DateText(d.addDays(1)) + QStringLiteral(" 下午"));
    }
    // a quarter of the customers pay a deposit and the rest on delivery
    if (total > 1000 && m_dice.chance(25))
        o.insert("skje", std::round(total * m_dice.between(3, 6) / 1000) * 100);
    o.insert("lines", lines);
    return o;
}

QJsonObject Maker::transfer(const QDate& d)
{
    // Either direction has equal odds.
    const bool out = m_dice.chance(50);
    const QString ck1 = out ? QStringLiteral("02") : QStringLiteral("01");
    const QString ck2 = out ? QStringLiteral("01") : QStringLiteral("02");
    QJsonArray lines;
    for (int i : inStock(ck1, m_dice.between(2, 4), 2)) {
        // At least one unit stays behind: 2 on hand gives 1 moved. The least of 2 passed to
        // inStock keeps sl at 1 or more.
        const double sl = std::min(stock(ck1, i) - 1, double(m_dice.between(1, 3)));
        stock(ck1, i) -= sl;
        stock(ck2, i) += sl;
        lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", sl}};
    }
    return {{"djtype", "301"}, {"djdate", DateText(d)}, {"ckno1", ck1}, {"ckno2", ck2}, {"psn2", QStringLiteral("周杰")},
            {"mm", QStringLiteral("门市补货")}, {"lines", lines}};
}

QJsonObject Maker::otherReceipt(const QDate& d)
{
    QJsonArray lines;
    // One unit of any product enters warehouse 01 from the first supplier.
    const int i = m_dice.between(0, int(m_items.size()) - 1);
    stock(QStringLiteral("01"), i) += 1;
    lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", 1.0}, {"inprice", m_items[i].inprice}};
    return {{"djtype", "102"}, {"djdate", DateText(d)}, {"sellerno", kSuppliers[0]}, {"ckno1", "01"}, {"bmno", "01"},
            {"mm", QStringLiteral("厂家赠送样机")}, {"lines", lines}};
}

QJsonObject Maker::otherIssue(const QDate& d)
{
    QJsonArray lines;
    // One unit leaves warehouse 01; with no product holding two, the document is empty and save
    // skips it.
    for (int i : inStock(QStringLiteral("01"), 1, 2)) {
        stock(QStringLiteral("01"), i) -= 1;
        lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", 1.0}};
    }
    return {{"djtype", "202"}, {"djdate", DateText(d)}, {"buyerno", kWholesale[3]}, {"ckno1", "01"}, {"bmno", "02"},
            {"mm", QStringLiteral("展会样机借出")}, {"lines", lines}};
}

QJsonObject Maker::stocktake(const QDate& d)
{
    QJsonArray lines;
    const QString ck = QStringLiteral("02");
    int n = 0;
    for (int i : inStock(ck, 3, 2)) {
        // Alternates -1, +1, -1 over up to three goods of warehouse 02, and two on hand keep every
        // count at one or more.
        const double sl = n++ % 2 ? 1 : -1;
        stock(ck, i) += sl;
        lines << QJsonObject{{"spno", m_items[i].spno}, {"sl", sl}};
    }
    return {{"djtype", "302"}, {"djdate", DateText(d)}, {"ckno1", ck}, {"psn2", QStringLiteral("吴磊")}, {"mm", QStringLiteral("月末盘点")},
            {"lines", lines}};
}

QJsonObject Maker::costAdjust(const QDate& d, const QString& djtype)
{
    const int i = m_dice.between(0, int(m_items.size()) - 1);
    // One line with an amount only: -200 for 501 and 150 for any other type.
    return {{"djtype", djtype}, {"djdate", DateText(d)}, {"ckno1", "01"}, {"psn2", QStringLiteral("孙丽")},
            {"mm", djtype == QLatin1String("501") ? QStringLiteral("厂家价格保护补差") : QStringLiteral("安装辅材摊入销售成本")},
            {"lines", QJsonArray{QJsonObject{{"spno", m_items[i].spno}, {"je", djtype == QLatin1String("501") ? -200.0 : 150.0}}}}};
}

QJsonObject Maker::settlement(const QDate& d, bool customer)
{
    // Settled by bank transfer from account 02 or 03. Customers pay 10000 to 40000 and suppliers
    // get 20000 to 60000, in steps of a thousand.
    QJsonObject o{{"djtype", customer ? "401" : "402"}, {"djdate", DateText(d)}, {"jstype", "02"}, {"accno", m_dice.chance(50) ? "02" : "03"},
                  {"mm", QStringLiteral("货款")}};
    if (customer) {
        o.insert("buyerno", kWholesale[m_dice.between(0, int(kWholesale.size()) - 1)]);
        o.insert("skje", double(m_dice.between(10, 40) * 1000));
        o.insert("psn2", QStringLiteral("孙丽"));
    } else {
        o.insert("sellerno", kSuppliers[m_dice.between(0, 3)]);
        o.insert("skje", double(m_dice.between(20, 60) * 1000));
        o.insert("psn3", QStringLiteral("孙丽"));
    }
    return o;
}

QJsonObject Maker::cash(const QDate& d, const QString& djtype)
{
    QJsonObject o{{"djtype", djtype}, {"djdate", DateText(d)}, {"accno", "01"}, {"psn2", QStringLiteral("孙丽")}};
    // 703 moves 15000 from account 01 to 02; 701 books fee 02 for 100 to 400 in fifties; any other
    // type is one of four fees.
    if (djtype == QLatin1String("703")) {
        o.insert("accno2", "02");
        o.insert("skje", 15000.0);
        o.insert("mm", QStringLiteral("现金存入银行"));
    } else if (djtype == QLatin1String("701")) {
        o.insert("feeno", "02");
        o.insert("bmno", "05");
        o.insert("skje", double(m_dice.between(2, 8) * 50));
        o.insert("mm", QStringLiteral("空调移机安装费"));
    } else {
        static const char* const fees[][2] = {{"11", "门面房租"}, {"12", "员工工资"}, {"13", "水电费"}, {"14", "送货车辆油费"}};
        const int f = m_dice.between(0, 3);
        o.insert("feeno", QString::fromLatin1(fees[f][0]));
        o.insert("bmno", "04");
        o.insert("accno", f < 2 ? "02" : "01");
        // Rent of 8000 and wages of 24000 come from account 02; utilities and fuel, 300 to 1200,
        // come from account 01.
        o.insert("skje", double(f == 0 ? 8000 : f == 1 ? 24000 : m_dice.between(3, 12) * 100));
        o.insert("mm", QString::fromUtf8(fees[f][1]));
    }
    return o;
}

QString Maker::documents()
{
    // three whole months before this one, and this month up to today
    for (int m = 0; m < 4; ++m) {
        const QDate start = m_first.addMonths(m);
        // The current month ends today: if today is the 9th, it has nine days.
        const QDate end = m == 3 ? m_today : start.addMonths(1).addDays(-1);
        say(QStringLiteral("%1年%2月的单据").arg(start.year()).arg(start.month()));
        const int days = int(start.daysTo(end)) + 1;
        const bool whole = m < 3;
        // the plan of a month: purchases first, then the days of trade
        QList<std::function<QJsonObject(const QDate&)>> plan;
        // Whole months get four purchases on days 0 to 3, and the current month gets one on day 0.
        // Day indexes start at 0, so day 10 is the 11th.
        for (int k = 0; k < (whole ? 4 : 1); ++k)
            plan << [this](const QDate& d) { return purchase(d, false); };
        for (int day = 0; day < days; ++day) {
            const QDate d = start.addDays(day);
            auto add = [&](const QJsonObject& doc, qint64* pid = nullptr) { return save(doc, pid); };
            if (day < plan.size())
                if (const QString r = add(plan[day](d)); !r.isEmpty())
                    return r;
            // a day of the counter: a sale or two in the shop, now and then a wholesale order
            for (int k = m_dice.between(0, 2); k > 0; --k) {
                // pid stays 0 for a skipped document, which is then recorded neither as owing nor
                // as a delivery.
                qint64 pid = 0;
                const QJsonObject doc = retail(d);
                if (const QString r = add(doc, &pid); !r.isEmpty())
                    return r;
                if (doc.contains(QStringLiteral("skje")) && pid)
                    m_owing << pid;
                if (doc.contains(QStringLiteral("sh_buyer")) && pid)
                    m_deliveries << qMakePair(pid, d);
            }
            // Wholesale orders fall on days 1, 4, 7 and so on; customer settlements fall on days
            // 3, 10, 17 and 24.
            if (day % 3 == 1) {
                qint64 pid = 0;
                const QJsonObject doc = sale(d, false);
                if (const QString r = add(doc, &pid); !r.isEmpty())
                    return r;
                if (doc.contains(QStringLiteral("sh_buyer")) && pid)
                    m_deliveries << qMakePair(pid, d);
            }
            if (day % 7 == 3)
                if (const QString r = add(settlement(d, true)); !r.isEmpty())
                    return r;
            // Transfers and the day-10 settlement and fees happen in the current month too, once
            // it has reached those days.
            if (day == 5 || day == 19)
                if (const QString r = add(transfer(d)); !r.isEmpty())
                    return r;
            if (day == 10)
                for (const QJsonObject& doc : {settlement(d, false), cash(d, QStringLiteral("702")), cash(d, QStringLiteral("701"))})
                    if (const QString r = add(doc); !r.isEmpty())
                        return r;
            // Everything that follows happens only in whole months.
            if (!whole)
                continue;
            if (day == 1)
                if (const QString r = add(cash(d, QStringLiteral("702"))); !r.isEmpty())
                    return r;
            if (day == 12)
                if (const QString r = add(otherReceipt(d)); !r.isEmpty())
                    return r;
            if (day == 14)
                for (const QJsonObject& doc : {otherIssue(d), cash(d, QStringLiteral("703"))})
                    if (const QString r = add(doc); !r.isEmpty())
                        return r;
            // Returns happen only in the second month. On the last day, the second month takes
            // stock and the third adjusts costs.
            if (day == 17 && m == 1)
                for (const QJsonObject& doc : {purchase(d, true), sale(d, true)})
                    if (const QString r = add(doc); !r.isEmpty())
                        return r;
            if (day == 21)
                for (const QJsonObject& doc : {settlement(d, false), cash(d, QStringLiteral("702")), cash(d, QStringLiteral("701"))})
                    if (const QString r = add(doc); !r.isEmpty())
                        return r;
            if (day == days - 1) {
                if (m == 1)
                    if (const QString r = add(stocktake(d)); !r.isEmpty())
                        return r;
                if (m == 2)
                    for (const QString& t : {QStringLiteral("501"), QStringLiteral("502")})
                        if (const QString r = add(costAdjust(d, t)); !r.isEmpty())
                            return r;
            }
        }
    }
    // customers who paid a deposit bring the rest later, most of them in full
    say(QStringLiteral("零售收余款"));
    for (int k = 0; k < m_owing.size(); ++k) {
        // Every third deposit stays open. Of the rest, k % 3 == 0 pays the full balance and k % 3
        // == 1 about half, rounded to hundreds: 2299 owing gives 11.495, so 1100.
        if (k % 3 == 2)
            continue;
        const qint64 pid = m_owing[k];
        // The balance is read back from the saved head: hjje less both amounts received, with
        // nulls as 0.
        const double owing = RoundAmount(Db::main().query(QStringLiteral("select coalesce(hjje,0)-coalesce(skje,0)-coalesce(skje2,0) from djm where pid=:p"),
                                                          {{QStringLiteral("p"), pid}})
                                             .num(0));
        const double amount = k % 3 == 0 ? owing : std::round(owing / 200) * 100;
        // A balance so small that its half rounds to 0 is skipped.
        if (amount > 0 && !PayRetailBalance(pid, amount, QStringLiteral("01"), QStringLiteral("01")))
            return QStringLiteral("收余款失败");
    }
    return {};
}

QString Maker::marks()
{
    // what was delivered and installed, as the delivery and installation windows mark it: every
    // document of the past months, and those of this month more than two days old
    say(QStringLiteral("送货安装"));
    // Documents dated up to three days before today count as done; later ones stay open.
    const QDate lastDone = m_today.addDays(-3);
    for (const auto& [pid, date] : m_deliveries) {
        if (date > lastDone)
            continue;
        Query head = Db::main().query(QStringLiteral("select djtype,djno from djm where pid=:p"), {{QStringLiteral("p"), pid}});
        const QString t = DocTypeTitle(head.str(0)) + u'[' + head.str(1) + u']';
        // Rolled once per document, before its lines, so the draws do not depend on how many lines
        // it has.
        const bool signedToo = m_dice.chance(70);
        // All marks of one document are written in one transaction.
        Transaction tx(Db::main());
        for (Query q = Db::main().query(QStringLiteral("select xh,spno,sl,sh_flag,sh_azflag from djd where pid=:p order by xh"), {{QStringLiteral("p"), pid}});
             !q.eof(); q.next()) {
            // Lines without sh_flag are not delivered and get no marks.
            if (q.num(3) == 0)
                continue;
            auto with = [&](const QString& who, const QString& when) {
                return Params{{QStringLiteral("p"), pid}, {QStringLiteral("x"), q.integer(0)}, {QStringLiteral("w"), who}, {QStringLiteral("d"), when}};
            };
            // Delivered the day after the document at 10:30 and installed at 15:00. Signing
            // happens only after an installation, at the same time.
            const QString when = DateText(date.addDays(1)) + QStringLiteral(" 10:30:00");
            const QString tail = QStringLiteral(";数量:") + FloatToText(q.num(2));
            Db::main().exec(QStringLiteral("update djd set sh_ysflag=1,sh_shpsn=:w,sh_shdate=:d where pid=:p and xh=:x"),
                            with(QStringLiteral("周杰"), when));
            WriteLog(QStringLiteral("送货") + t + QStringLiteral(";商品[") + q.str(1) + QStringLiteral("];送货人:周杰;送货时间:") + when + tail);
            if (q.num(4) == 0)
                continue;
            const QString installed = DateText(date.addDays(1)) + QStringLiteral(" 15:00:00");
            Db::main().exec(QStringLiteral("update djd set sh_yzflag=1,sh_azpsn=:w,sh_azdate=:d where pid=:p and xh=:x"),
                            with(QStringLiteral("吴磊"), installed));
            WriteLog(QStringLiteral("安装") + t + QStringLiteral(";商品[") + q.str(1) + QStringLiteral("];安装人:吴磊;安装时间:") + installed + tail);
            if (!signedToo)
                continue;
            Db::main().exec(QStringLiteral("update djd set sh_qsflag=1,sh_qspsn=:w,sh_qsdate=:d where pid=:p and xh=:x"),
                            with(QStringLiteral("孙丽"), installed));
            WriteLog(QStringLiteral("签收") + t + QStringLiteral(";商品[") + q.str(1) + QStringLiteral("];签收人:孙丽;签收时间:") + installed + tail);
        }
        tx.commit();
    }
    return {};
}

QString Maker::costs()
{
    // the three past months costed, the first of them closed
    for (int m = 0; m < 3; ++m) {
        say(QStringLiteral("成本计算"));
        // Each call costs the next month not yet costed. Any question it asks is answered Yes by
        // the sample prompt.
        CostPeriod period;
        if (CalcNextMonthAsked({}, &period) != ActionOutcome::Done)
            return QStringLiteral("成本计算失败");
        if (m_report)
            ++m_report->costedMonths;
    }
    say(QStringLiteral("月末结账"));
    // A single close follows the three costings.
    if (MonthEndAsked(MonthEndMode::Close) != ActionOutcome::Done)
        return QStringLiteral("月末结账失败");
    return {};
}

QString Maker::run()
{
    // Steps run through member pointers in this order, and the first non-empty text ends the run.
    for (QString (Maker::*step)() : {&Maker::codeLists, &Maker::partners, &Maker::catalogue, &Maker::opening, &Maker::documents,
                                     &Maker::marks, &Maker::costs})
        if (const QString r = (this->*step)(); !r.isEmpty())
            return r;
    return {};
}

} // namespace

// If today falls in the fifth month, this is the first day of the second month.
QDate SampleFirstMonth(const QDate& today) { return MonthStart(today).addMonths(-3); }

QString MakeSampleBooks(const QString& path, SampleReport* report, const std::function<void(const QString&)>& progress)
{
    // An existing file is never overwritten.
    if (QFileInfo::exists(path))
        return QStringLiteral("文件已存在，不会覆盖：") + QDir::toNativeSeparators(path);
    const QString work = path + QStringLiteral(".making");
    // Removes the work file together with its SQLite -wal and -shm companions.
    auto removeWork = [&work] {
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(work + suffix);
    };
    // Leftovers of an interrupted earlier run are removed first.
    removeWork();
    if (const QString failure = CreateSqliteBooks(work); !failure.isEmpty())
        return failure;
    SamplePrompt prompt;
    QString failure;
    {
        // The sample prompt answers for the whole run. The login state and system parameters are
        // copied so that the session continues afterwards as it was.
        PromptScope scope(&prompt);
        const LoginStateData login = LoginState;
        const SystemParamsData params = SystemParams;
        try {
            DbConfig c;
            c.path = work;
            Db::main().open(c);
            LoginModel model;
            // Logs in as 001 with an empty password and loads the new books' parameters before any
            // step runs.
            if (!model.lookup(QStringLiteral("001")) || !model.confirm(QString(), false) || !LoadSystemParams())
                failure = QStringLiteral("不能以操作员 001 登录示例账套");
            else
                failure = Maker(QDate::currentDate(), report, progress).run();
            // The last error shown through the prompt is appended to explain the failure.
            if (!failure.isEmpty() && !prompt.m_last.isEmpty())
                failure += u'(' + prompt.m_last + u')';
        } catch (const DbError& e) {
            // Only DbError is caught here.
            failure = QStringLiteral("建立示例账套失败(") + e.message() + u')';
        }
        // The database is closed whatever the outcome, and then the copied login state and
        // parameters are put back.
        Db::main().close();
        LoginState = login;
        SystemParams = params;
    }
    if (!failure.isEmpty()) {
        removeWork();
        return failure;
    }
    // The -shm file is dropped before the rename. QFile::rename does not overwrite, so a file
    // created at path in the meantime makes the rename fail.
    QFile::remove(work + QStringLiteral("-shm"));
    if (!QFile::rename(work, path)) {
        removeWork();
        return QStringLiteral("建立示例账套失败(无法写入 %1)").arg(QDir::toNativeSeparators(path));
    }
    return {};
}

} // namespace zova
