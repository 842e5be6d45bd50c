/*
 * Turns JSON documents into saved documents by driving the same document models a window uses. The
 * kindKeys table says, for each djtype, which master keys, overridable totals and line keys a file
 * may give and what kind of value each takes. CheckDocumentShape checks a file against that table.
 * ImportDocument then installs a CollectingPrompt so every message the models would show is
 * captured instead, and sends goods types through importGoods and settlement or cash types through
 * importRows. ShowDocument reads a saved document back under the same keys and adds a "computed"
 * object, mirroring the rules the check applies.
 */
#include "documents/docimport.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "documents/batchlist.h"
#include "engine/docops.h"
#include "documents/cashdocuments.h"
#include "documents/retaildocument.h"
#include "documents/documentkinds.h"
#include "documents/goodsdocument.h"
#include "documents/priceddocument.h"
#include "documents/settlements.h"
#include "data/codelookup.h"

#include <QDate>
#include <QJsonValue>
#include <QSet>

#include <cmath>

namespace zova {

namespace {

// Decides three things for a key: which JSON value type it accepts (valueFits), how that value
// becomes a model value (valueOf) and how a stored column is written back (shown).
enum class Kind { Text, Code, Date, Number, Flag };

/// A key of the file: a column the clerk types or picks, and where a picked code is found.
struct Key {
    // The JSON key, equal to the column name that setField, setLineValue or setValue receives.
    const char* name;
    Kind kind = Kind::Text;
    // Set only for a Code key whose value codeExists looks up in a list; a Code key with no table
    // (feeno, spno) is not looked up there.
    const char* table = nullptr;
    const char* codeColumn = nullptr;
    const char* nameColumn = nullptr;
};

// Picks the import path: Goods goes through importGoods and a document model, the other two
// through importRows and a list of rows.
enum class Family { Goods, Settlement, Cash };

/// What the window of a type lets the clerk enter.
struct KindKeys {
    Family family;
    QList<Key> master;    ///< entered before the lines
    QList<Key> overrides; ///< totals the clerk may overwrite once the lines are in
    QList<Key> lines;
    // True only for the purchase and sales kinds 101, 102, 201 and 202; CheckDocumentShape refuses
    // zhje on every other kind.
    bool differenceLines = false; ///< a line of quantity 0 takes its amount after discount ("zhje")
};

// Keys shared by several kinds; kStore1 and kStore2 both look up the store list under its column
// ckno, differing only in the document column they fill.
const Key kDate{"djdate", Kind::Date};
const Key kBuyer{"buyerno", Kind::Code, "buyer", "buyerno", "buyername"};
const Key kSeller{"sellerno", Kind::Code, "seller", "sellerno", "sellername"};
const Key kStore1{"ckno1", Kind::Code, "store", "ckno", "ckname"};
const Key kStore2{"ckno2", Kind::Code, "store", "ckno", "ckname"};
const Key kDepart{"bmno", Kind::Code, "depart", "bmno", "bmname"};
const Key kJsType{"jstype", Kind::Code, "jstype", "jstype", "typename"};
const Key kAccount{"accno", Kind::Code, "account", "accno", "accname"};
const Key kAccount2{"accno2", Kind::Code, "account", "accno", "accname"};
const Key kFpType{"fptype", Kind::Code, "fptype", "fptype", "typename"};
// A Code key without a table, so codeExists passes any fee code and only the model's setValue can
// refuse it.
const Key kFee{"feeno", Kind::Code};
const Key kFpno{"fpno"};
const Key kMemo{"mm"};
const Key kPsn2{"psn2"};
const Key kPsn3{"psn3"};
const Key kPsn4{"psn4"};
const Key kSpno{"spno", Kind::Code};
const Key kSl{"sl", Kind::Number};
const Key kInprice{"inprice", Kind::Number};
const Key kXsprice{"xsprice", Kind::Number};
const Key kZkd{"zkd", Kind::Number};
const Key kTax{"tax", Kind::Number};
const Key kPccode{"pccode"};
const Key kShFlag{"sh_flag", Kind::Flag};
const Key kAzFlag{"sh_azflag", Kind::Flag};
const Key kZhje{"zhje", Kind::Number};
const Key kJe{"je", Kind::Number};
const Key kSkje{"skje", Kind::Number};
const Key kCzje{"czje", Kind::Number};

// Every delivery key is plain text, including the two whose names end in "date", so valueFits
// accepts any string for them.
QList<Key> deliveryKeys()
{
    return {{"sh_buyer"}, {"sh_psn"}, {"sh_tel"}, {"sh_addr"}, {"sh_shdate"}, {"sh_azdate"}, {"sh_mm"}};
}

// Builds the table once, on the first call, as a function-local static, and returns a pointer into
// it that stays valid for the rest of the program, or nullptr for an unknown type.
const KindKeys* kindKeys(const QString& djtype)
{
    static const QHash<QString, KindKeys> kinds = [] {
        QHash<QString, KindKeys> k;
        const QList<Key> persons{kPsn2, kPsn3, kPsn4};
        const QList<Key> pricedLines{kSpno, kSl, kZkd, kTax, kFpType, kPccode, kZhje};
        // Purchase: supplier and one warehouse before the lines, czje overridable after them, and
        // lines priced by inprice.
        KindKeys purchase{Family::Goods, QList<Key>{kDate, kSeller, kStore1, kDepart, kFpno, kMemo} + persons, {kCzje},
                          QList<Key>{kInprice} + pricedLines, true};
        k.insert(QStringLiteral("101"), purchase);
        // the offsets of a receipt that is no purchase are not shown
        purchase.overrides.clear();
        k.insert(QStringLiteral("102"), purchase);
        // Both sales kinds share one entry: buyer, delivery keys and persons before the lines,
        // czje overridable, lines priced by xsprice with the two delivery flags.
        const KindKeys sales{Family::Goods, QList<Key>{kDate, kBuyer, kStore1, kDepart, kFpno, kMemo} + deliveryKeys() + persons,
                             {kCzje}, QList<Key>{kXsprice, kShFlag, kAzFlag} + pricedLines, true};
        k.insert(QStringLiteral("201"), sales);
        k.insert(QStringLiteral("202"), sales);
        // This kind lists no zkd or zhje and leaves differenceLines false, so it has no
        // price-difference lines; skje is its overridable total.
        k.insert(QStringLiteral("601"),
                 KindKeys{Family::Goods,
                          QList<Key>{kDate, kBuyer, kStore1, kDepart, kJsType, kAccount, kFpno, kMemo} + deliveryKeys() + persons,
                          {kSkje},
                          {kSpno, kSl, kXsprice, kTax, kShFlag, kAzFlag, kFpType, kPccode}});
        // The transfer names two warehouses and the stocktake one; neither has overrides, and
        // their lines give a cost price with no discount or tax.
        k.insert(QStringLiteral("301"), KindKeys{Family::Goods, {kDate, kStore1, kStore2, kMemo, kPsn2, kPsn3}, {},
                                                 {kSpno, kSl, kInprice, kPccode}});
        k.insert(QStringLiteral("302"), KindKeys{Family::Goods, {kDate, kStore1, kMemo, kPsn2, kPsn3}, {}, {kSpno, kSl, kInprice, kPccode}});
        // Adjustments 501 and 502 have lines of goods and amount only.
        const KindKeys adjust{Family::Goods, {kDate, kStore1, kMemo, kPsn2, kPsn3}, {}, {kSpno, kJe}};
        k.insert(QStringLiteral("501"), adjust);
        k.insert(QStringLiteral("502"), adjust);
        // skje and flje are allowed here although computedMaster lists them; keyProblem looks in
        // the allowed keys first, so for these kinds they are accepted.
        const QList<Key> settlement{kDate, kJsType, kAccount, kFpType, kMemo, {"skje", Kind::Number}, {"flje", Kind::Number},
                                    kPsn2, kPsn3, {"js_pjno"}, {"js_cpdate", Kind::Date}, {"js_dzdate", Kind::Date}};
        // The party key goes first; importRows reads it separately and skips it when it sets the
        // rest.
        k.insert(QStringLiteral("401"), KindKeys{Family::Settlement, QList<Key>{kBuyer} + settlement, {}, {}});
        k.insert(QStringLiteral("402"), KindKeys{Family::Settlement, QList<Key>{kSeller} + settlement, {}, {}});
        const QList<Key> cash{kDate, kDepart, kBuyer, kAccount, kSkje, kPsn2, kMemo};
        k.insert(QStringLiteral("701"), KindKeys{Family::Cash, QList<Key>{kFee} + cash, {}, {}});
        k.insert(QStringLiteral("702"), KindKeys{Family::Cash, QList<Key>{kFee} + cash, {}, {}});
        // The cash transfer has no fee code but a second account.
        k.insert(QStringLiteral("703"), KindKeys{Family::Cash, cash + QList<Key>{kAccount2}, {}, {}});
        return k;
    }();
    const auto it = kinds.constFind(djtype);
    return it == kinds.constEnd() ? nullptr : &*it;
}

/// Columns the documents work out themselves: a file that gives one is wrong.
const QSet<QString>& computedMaster()
{
    // Used only to word a refusal: a key that is not allowed but is listed here gets the
    // "computed" message instead of "unknown key".
    static const QSet<QString> s{"pid", "djno", "hjje", "zkje", "ysje", "skje", "skje2", "czje", "cflje", "flje", "psn1", "siteno", "verified", "v_psn"};
    return s;
}
const QSet<QString>& computedLine()
{
    static const QSet<QString> s{"pid", "xh", "je", "taxje", "zhje", "cbje", "pid2", "xh2", "outsl", "_spname", "_spmodal", "_spdw", "_fptypename"};
    return s;
}

// Linear search; returns the first key of that name, or nullptr.
const Key* findKey(const QList<Key>& keys, const QString& name)
{
    for (const Key& k : keys)
        if (name == QLatin1String(k.name))
            return &k;
    return nullptr;
}

// Words for keyProblem's refusal; Code and Text both read as text.
QString kindText(Kind k)
{
    switch (k) {
    case Kind::Number:
        return QStringLiteral("数字");
    case Kind::Flag:
        return QStringLiteral("0、1 或 true、false");
    case Kind::Date:
        return QStringLiteral("日期文本 yyyy-MM-dd");
    default:
        return QStringLiteral("文本");
    }
}

// A number must be a JSON number, so "12" in quotes is refused. A flag takes true, false or
// exactly 0 or 1, so 0.5 is refused. A date takes an empty string or a valid yyyy-MM-dd date, so
// an impossible day is refused.
bool valueFits(const Key& k, const QJsonValue& v)
{
    switch (k.kind) {
    case Kind::Number:
        return v.isDouble();
    case Kind::Flag:
        return v.isBool() || (v.isDouble() && (v.toDouble() == 0 || v.toDouble() == 1));
    case Kind::Date:
        return v.isString() && (v.toString().isEmpty() || QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd")).isValid());
    default:
        return v.isString();
    }
}

/// What is wrong with a key and its value; empty when it may be given.
QString keyProblem(const QList<Key>& allowed, const QSet<QString>& computed, const QString& name, const QJsonValue& v)
{
    // Checks run in this order: is the key allowed (else computed or unknown), does its value fit
    // its kind, and is a number in range.
    const Key* k = findKey(allowed, name);
    if (!k) {
        if (computed.contains(name))
            return QStringLiteral("键 \"%1\" 由单据计算，不能给出").arg(name);
        return QStringLiteral("未知的键 \"%1\"").arg(name);
    }
    if (!valueFits(*k, v))
        return QStringLiteral("键 \"%1\" 应为%2").arg(name, kindText(k->kind));
    if (k->kind == Kind::Number) {
        // a rate is a percent; every other number a quantity, price or amount
        const bool rate = name == QLatin1String("zkd") || name == QLatin1String("tax");
        // The text returned is whatever CheckNumber's refusal() gives, prefixed with the key name.
        return CheckNumber(QStringLiteral("键 \"%1\" ").arg(name), v.toDouble(), rate ? NumberKind::Percent : NumberKind::Amount).refusal();
    }
    return {};
}

// Expects a value that valueFits accepted: a flag becomes int 0 or 1, so 1.0 and true both give 1,
// and code, date and text keys stay strings.
QVariant valueOf(const Key& k, const QJsonValue& v)
{
    switch (k.kind) {
    case Kind::Number:
        return v.toDouble();
    case Kind::Flag:
        return v.isBool() ? int(v.toBool()) : int(v.toDouble());
    default:
        return v.toString();
    }
}

// ---- what the window shows while the document is entered

/// Takes what the window would show instead of showing it; questions go on to the prompt
/// installed before.
class CollectingPrompt : public Prompt {
public:
    explicit CollectingPrompt(Prompt& outer) : m_outer(outer) {}
    void information(const QString& text, const QString&) override { m_texts << text; }
    void error(const QString& text, const QString&) override { m_texts << text; }
    void warning(const QString& text, const QString&) override { m_texts << text; }
    bool question(const QString& text, const QString& caption) override { return m_outer.question(text, caption); }
    bool input(const QString& caption, const QString& label, QString* value) override { return m_outer.input(caption, label, value); }
    QString chooseFile(const FileQuestion& question) override { return m_outer.chooseFile(question); }

    const QStringList& texts() const { return m_texts; }
    // Callers take mark() before a model call and compare after it: a larger count means the call
    // showed something, and the last text is then its refusal.
    qsizetype mark() const { return m_texts.size(); }

private:
    Prompt& m_outer;
    QStringList m_texts;
};

/// Fills the outcome of a refused document: the refusal is the last text shown (without the
/// frame "单据保存失败(...)" around a refusal of the save), the texts before it are warnings.
ImportOutcome refusedOutcome(const CollectingPrompt& p, const QString& fallback = QStringLiteral("单据保存失败"))
{
    ImportOutcome out;
    QStringList texts = p.texts();
    QString refusal = texts.isEmpty() ? fallback : texts.takeLast();
    const QString frame = QStringLiteral("单据保存失败(");
    if (refusal.startsWith(frame) && refusal.endsWith(u')') && refusal.size() > frame.size() + 1) {
        refusal = refusal.mid(frame.size(), refusal.size() - frame.size() - 1);
        if (!texts.isEmpty() && texts.last() == refusal)
            texts.removeLast();
    }
    out.refusal = refusal;
    out.warnings = texts;
    return out;
}

// The caller gives the refusal, and every collected text is kept as a warning.
ImportOutcome refusedWith(const CollectingPrompt& p, const QString& text)
{
    ImportOutcome out;
    out.refusal = text;
    out.warnings = p.texts();
    return out;
}

/// A picked code that its list does not have is refused as the code boxes refuse it.
bool codeExists(const Key& k, const QString& code, QString* name = nullptr)
{
    // An empty code picks nothing, so it passes, as does any key without a list.
    if (!k.table || code.isEmpty())
        return true;
    CodeSource src;
    src.table = QString::fromLatin1(k.table);
    src.codeColumn = QString::fromLatin1(k.codeColumn);
    src.nameColumn = QString::fromLatin1(k.nameColumn);
    bool found = false;
    // LookupName also returns the entry's name; it is passed to the caller even when found is
    // false.
    const QString n = LookupName(Db::main(), src, code, {}, &found);
    if (name)
        *name = n;
    return found;
}

const QString kNoCode = QStringLiteral("编号不存在");

// ---- goods documents

/// The batch a line names, taken as the batch picker would take it.
bool chooseNamedBatch(GoodsDocument& doc, int row, const QString& pccode, CollectingPrompt& p, QString* refusal)
{
    // canChooseBatch may itself show why a batch cannot be chosen; that text becomes the refusal,
    // else the generic one.
    const qsizetype before = p.mark();
    if (!doc.canChooseBatch(row)) {
        *refusal = p.mark() > before ? p.texts().last() : QStringLiteral("不按批次核算，不能选择商品批号");
        return false;
    }
    // BatchPickFor derives the warehouse, goods, required flag and whether used-up batches are
    // listed from the type, ckno1 and the line's spno and sl, so goods and quantity must already
    // be in the line.
    const BatchPick pick = BatchPickFor(doc.djtype(), doc.text(QStringLiteral("ckno1")), doc.lines().str(row, QStringLiteral("spno")),
                                        doc.lines().num(row, QStringLiteral("sl")));
    const QList<BatchRow> list = BatchList(pick.ckno, pick.spno, pick.includeUsedUp);
    int at = -1;
    // The first batch with that code is taken.
    for (int i = 0; i < list.size() && at < 0; ++i)
        if (list[i].pccode == pccode)
            at = i;
    if (at < 0) {
        *refusal = QStringLiteral("商品批号不存在");
        return false;
    }
    // The picker's own rules for a choice, applied to the found batch.
    if (const QString r = CheckBatchChoice(list, at, pick.required, pick.includeUsedUp, pick.djtype); !r.isEmpty()) {
        *refusal = r;
        return false;
    }
    // Records the batch code with the pid2 and xh2 of the list entry, the line it draws from.
    doc.chooseBatch(row, pccode, list[at].pid2, list[at].xh2);
    return true;
}

/// Enters one line into the current row.
bool enterLine(GoodsDocument& doc, const KindKeys& keys, int row, const QJsonObject& line, CollectingPrompt& p, QString* refusal)
{
    // Goods come first: chooseGoods fills the name, model and unit from the goods table, and the
    // later values apply to the chosen goods.
    if (line.contains(QStringLiteral("spno"))) {
        const QString spno = line.value(QStringLiteral("spno")).toString();
        Query g = Db::main().query(QStringLiteral("select spname,spmodal,spdw from goods where spno=:sp"), {{QStringLiteral("sp"), spno}});
        if (g.eof()) {
            *refusal = kNoCode;
            return false;
        }
        doc.chooseGoods(row, spno, g.str(0), g.str(1), g.str(2));
    }
    // Values are set in the order of keys.lines, not the file's order, so the discount and tax are
    // in place before zhje and the quantity before pccode.
    for (const Key& k : keys.lines) {
        const QString name = QString::fromLatin1(k.name);
        if (!line.contains(name) || name == QLatin1String("spno") || name == QLatin1String("pccode") || name == QLatin1String("zhje"))
            continue;
        const QJsonValue v = line.value(name);
        // An invoice type is chosen with its looked-up name, as a picker would.
        if (name == QLatin1String("fptype")) {
            QString typeName;
            if (!codeExists(k, v.toString(), &typeName)) {
                *refusal = kNoCode;
                return false;
            }
            doc.chooseInvoiceType(row, v.toString(), typeName);
            continue;
        }
        const qsizetype before = p.mark();
        if (!doc.setLineValue(row, name, valueOf(k, v))) {
            *refusal = p.mark() > before ? p.texts().last() : QStringLiteral("单据保存失败");
            return false;
        }
    }
    // a price-difference line (quantity 0) gets its amount through "改差价(F4)": the difference
    // typed there is the amount that leaves the line's discount and tax with this zhje
    if (line.contains(QStringLiteral("zhje"))) {
        auto* priced = dynamic_cast<PricedDocument*>(&doc);
        const double zkd = doc.lines().num(row, QStringLiteral("zkd"));
        const double tax = doc.lines().num(row, QStringLiteral("tax"));
        const double zhje = line.value(QStringLiteral("zhje")).toDouble();
        // Example: zhje 100 with tax 13 and zkd 0 gives 113; with zkd 20 it gives 113 / 0.8 =
        // 141.25. A zkd of 100 or more gives 0, which avoids dividing by zero or by a negative.
        const double v = zkd < 100 ? RoundAmount(zhje * (1 + tax / 100) / (1 - zkd / 100)) : 0.0;
        const qsizetype before = p.mark();
        // A type that is no PricedDocument gets the fallback refusal; changeDifference takes no
        // row.
        if (!priced || !priced->changeDifference(v)) {
            *refusal = p.mark() > before ? p.texts().last() : QStringLiteral("商品数量不为0，不能改差价");
            return false;
        }
    }
    // The batch is chosen last and its result is the line's result.
    if (line.contains(QStringLiteral("pccode")))
        return chooseNamedBatch(doc, row, line.value(QStringLiteral("pccode")).toString(), p, refusal);
    return true;
}

ImportOutcome importGoods(const QString& djtype, const KindKeys& keys, const QJsonObject& o, CollectingPrompt& p, const SavedFn& saved)
{
    // The retail model is told to date its receipt by the document (dateReceiptByDocument).
    std::unique_ptr<GoodsDocument> doc = MakeGoodsDocument(djtype);
    if (auto* retail = dynamic_cast<RetailDocument*>(doc.get()))
        retail->dateReceiptByDocument(true);
    doc->add();
    // Sets the listed keys present in the file, in list order. A code is checked against its list
    // first, and a field the model refuses yields its last shown text, or the generic save failure
    // when it showed none.
    auto setFields = [&](const QList<Key>& list, QString* refusal) {
        for (const Key& k : list) {
            const QString name = QString::fromLatin1(k.name);
            if (!o.contains(name))
                continue;
            const QVariant v = valueOf(k, o.value(name));
            if (k.kind == Kind::Code && !codeExists(k, v.toString())) {
                *refusal = kNoCode;
                return false;
            }
            const qsizetype before = p.mark();
            if (!doc->setField(name, v)) {
                *refusal = p.mark() > before ? p.texts().last() : QStringLiteral("单据保存失败");
                return false;
            }
        }
        return true;
    };
    QString refusal;
    if (!setFields(keys.master, &refusal))
        return refusedWith(p, refusal);
    const QJsonArray lines = o.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i) {
        // The first line goes into the row that is current after add(); each later one is
        // appended, and a negative row means the model refused to open it.
        const int row = i == 0 ? doc->currentLine() : doc->appendLine();
        if (row < 0)
            return refusedOutcome(p);
        if (!enterLine(*doc, keys, row, lines[i].toObject(), p, &refusal))
            return refusedWith(p, refusal);
    }
    // Posts the last line being edited; with no lines in the file it is still called.
    if (!doc->postLine())
        return refusedOutcome(p);
    // Overrides come after the lines, since the model works out these totals from the lines and a
    // value set earlier would be replaced.
    if (!setFields(keys.overrides, &refusal))
        return refusedWith(p, refusal);
    if (!doc->save())
        return refusedOutcome(p);
    // Called right after save() succeeds, before the outcome is built.
    if (saved)
        saved(doc->pid(), doc->djno());
    ImportOutcome out;
    out.saved = true;
    out.pid = doc->pid();
    out.djno = doc->djno();
    out.warnings = p.texts();
    return out;
}

// ---- settlements and cash documents

ImportOutcome importRows(const QString& djtype, const KindKeys& keys, const QJsonObject& o, CollectingPrompt& p, const SavedFn& saved)
{
    // No date means today; the date picks which day's list the new row joins.
    const QString dateText = o.value(QStringLiteral("djdate")).toString();
    const QDate date = dateText.isEmpty() ? QDate::currentDate() : TextToDate(dateText);
    std::unique_ptr<RowDocumentList> list;
    QString skip;
    if (keys.family == Family::Settlement) {
        // 401 takes the customer side and every other settlement kind the supplier side.
        const SettlementSide& side = djtype == QLatin1String("401") ? CustomerSettlement() : SupplierSettlement();
        const QString party = o.value(side.partyColumn).toString();
        if (party.isEmpty())
            return refusedWith(p, djtype == QLatin1String("401") ? QStringLiteral("请选择客户") : QStringLiteral("请选择厂商"));
        // Dereferences findKey, so the side's party column must be one of the master keys; 401 and
        // 402 list buyerno and sellerno first.
        if (!codeExists(*findKey(keys.master, side.partyColumn), party))
            return refusedWith(p, kNoCode);
        auto settlements = std::make_unique<SettlementList>(side);
        // the list of the party's settlements of that day: the new one is dated its end
        settlements->load(party, date, date);
        list = std::move(settlements);
        // The list was loaded for this party, so the loop below does not set it again.
        skip = side.partyColumn;
    } else {
        auto cash = std::make_unique<CashDocumentList>(djtype);
        // Cash documents of the same day, with both filters left empty.
        cash->loadFiltered(date, date, {}, {});
        list = std::move(cash);
    }
    // A negative row means the list refused to add one.
    const int row = list->append();
    if (row < 0)
        return refusedOutcome(p);
    // Set in the order of keys.master, with codes checked before each value.
    for (const Key& k : keys.master) {
        const QString name = QString::fromLatin1(k.name);
        if (!o.contains(name) || name == skip)
            continue;
        const QVariant v = valueOf(k, o.value(name));
        if (k.kind == Kind::Code && !codeExists(k, v.toString()))
            return refusedWith(p, kNoCode);
        if (!list->setValue(row, name, v))
            return refusedOutcome(p);
    }
    // post() saves the new row; its pid and djno are read back from that row afterwards.
    if (!list->post())
        return refusedOutcome(p);
    ImportOutcome out;
    out.saved = true;
    out.pid = list->rows().integer(row, QStringLiteral("pid"));
    out.djno = list->rows().str(row, QStringLiteral("djno"));
    if (saved)
        saved(out.pid, out.djno);
    out.warnings = p.texts();
    return out;
}

// ---- showing

QJsonValue shown(const Key& k, const Query& q, const QString& column)
{
    switch (k.kind) {
    case Kind::Number:
        return q.num(column);
    case Kind::Flag:
        return int(q.integer(column));
    default:
        return q.str(column);
    }
}

} // namespace

// offset is the place in the input where parsing stopped; any error code not listed reads as a
// plain format error.
QString JsonErrorText(const QJsonParseError& error)
{
    QString what;
    switch (error.error) {
    case QJsonParseError::UnterminatedObject:
        what = QStringLiteral("对象缺少结尾的 }");
        break;
    case QJsonParseError::MissingNameSeparator:
        what = QStringLiteral("键后缺少冒号");
        break;
    case QJsonParseError::UnterminatedArray:
        what = QStringLiteral("数组缺少结尾的 ]");
        break;
    case QJsonParseError::MissingValueSeparator:
        what = QStringLiteral("缺少分隔的逗号");
        break;
    case QJsonParseError::IllegalValue:
        what = QStringLiteral("不是有效的值（数字、文本、true、false、null、对象或数组）");
        break;
    case QJsonParseError::TerminationByNumber:
        what = QStringLiteral("文件在数字中结束");
        break;
    case QJsonParseError::IllegalNumber:
        what = QStringLiteral("数字无效或超出范围");
        break;
    case QJsonParseError::IllegalEscapeSequence:
        what = QStringLiteral("文本中的转义符无效");
        break;
    case QJsonParseError::IllegalUTF8String:
        what = QStringLiteral("文本不是有效的 UTF-8");
        break;
    case QJsonParseError::UnterminatedString:
        what = QStringLiteral("文本缺少结尾的引号");
        break;
    case QJsonParseError::MissingObject:
        what = QStringLiteral("缺少对象");
        break;
    case QJsonParseError::DeepNesting:
        what = QStringLiteral("嵌套层次过深");
        break;
    case QJsonParseError::DocumentTooLarge:
        what = QStringLiteral("文件过大");
        break;
    case QJsonParseError::GarbageAtEnd:
        what = QStringLiteral("结尾有多余的内容");
        break;
    default:
        what = QStringLiteral("格式错误");
        break;
    }
    return QStringLiteral("文件不是有效的 JSON（位置 %1：%2）").arg(error.offset).arg(what);
}

QString CheckDocumentShape(const QJsonObject& doc)
{
    const QJsonValue type = doc.value(QStringLiteral("djtype"));
    // A djtype that is missing, not a string or unknown gives the same refusal listing the known
    // types.
    const KindKeys* keys = type.isString() ? kindKeys(type.toString()) : nullptr;
    if (!keys)
        return QStringLiteral("键 \"djtype\" 应为单据类型 101、102、201、202、301、302、501、502、601、401、402、701、702、703 之一");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("djtype") || key == QLatin1String("computed"))
            continue;
        // Only goods kinds take "lines"; for the others the key falls through to keyProblem and is
        // refused as unknown.
        if (key == QLatin1String("lines") && keys->family == Family::Goods) {
            if (!it->isArray())
                return QStringLiteral("键 \"lines\" 应为明细数组");
            continue;
        }
        // The first bad key is returned, so later keys are not checked.
        const QString problem = keyProblem(keys->master + keys->overrides, computedMaster(), key, it.value());
        if (!problem.isEmpty())
            return problem;
    }
    // Reached for a non-goods kind only without "lines", so the array is empty there.
    const QJsonArray lines = doc.value(QStringLiteral("lines")).toArray();
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = QStringLiteral("第%1行: ").arg(i + 1);
        if (!lines[i].isObject())
            return where + QStringLiteral("明细应为对象");
        const QJsonObject line = lines[i].toObject();
        for (auto it = line.begin(); it != line.end(); ++it) {
            const QString problem = keyProblem(keys->lines, computedLine(), it.key(), it.value());
            if (!problem.isEmpty())
                return where + problem;
        }
        // the amount after discount is typed only on a line without quantity
        if (line.contains(QStringLiteral("zhje"))
            && (!keys->differenceLines || std::fabs(line.value(QStringLiteral("sl")).toDouble(1)) > 0.01))
            return where + QStringLiteral("键 \"zhje\" 只能在数量为 0 的明细中给出");
    }
    return {};
}

QString CheckDocumentsShape(const QJsonArray& docs)
{
    // Stops at the first bad document; documents are numbered from 1.
    for (int i = 0; i < docs.size(); ++i) {
        const QString where = QStringLiteral("第%1张单据: ").arg(i + 1);
        if (!docs[i].isObject())
            return where + QStringLiteral("应为对象");
        if (const QString problem = CheckDocumentShape(docs[i].toObject()); !problem.isEmpty())
            return where + problem;
    }
    return {};
}

ImportOutcome ImportDocument(const QJsonObject& doc, const SavedFn& saved)
{
    const QString djtype = doc.value(QStringLiteral("djtype")).toString();
    const KindKeys* keys = kindKeys(djtype);
    // Wraps the prompt that is current now, before PromptScope installs p in its place for the
    // rest of this call.
    CollectingPrompt p(Prompt::current());
    PromptScope scope(&p);
    if (!keys)
        return refusedWith(p, QStringLiteral("单据类型不存在"));
    // A DbError becomes a refusal with its message; other exceptions pass to the caller.
    try {
        return keys->family == Family::Goods ? importGoods(djtype, *keys, doc, p, saved) : importRows(djtype, *keys, doc, p, saved);
    } catch (const DbError& e) {
        return refusedWith(p, e.message());
    }
}

QJsonObject ShowDocument(qint64 pid, bool cash)
{
    const Params id{{QStringLiteral("p"), pid}};
    // Cash documents are read from djmfee, all others from djm.
    Query m = Db::main().query(cash ? QStringLiteral("select * from djmfee where pid=:p") : QStringLiteral("select * from djm where pid=:p"), id);
    if (m.eof())
        return {};
    const QString djtype = m.str(QStringLiteral("djtype"));
    const KindKeys* keys = kindKeys(djtype);
    if (!keys)
        return {};
    QJsonObject o{{QStringLiteral("djtype"), djtype}};
    // Every master and override key is written, an empty code as an empty string, which codeExists
    // passes.
    for (const Key& k : keys->master + keys->overrides)
        o.insert(QString::fromLatin1(k.name), shown(k, m, QString::fromLatin1(k.name)));
    QJsonObject computed;
    // Non-goods kinds get an empty "computed" object and no lines.
    if (keys->family != Family::Goods) {
        o.insert(QStringLiteral("computed"), computed);
        return o;
    }
    for (const char* total : {"hjje", "zkje", "ysje", "skje", "czje", "cflje"})
        computed.insert(QString::fromLatin1(total), m.num(QString::fromLatin1(total)));
    QJsonArray lines;
    QJsonArray computedLines;
    const bool batches = SystemParams.CostMethod == CostBatch;
    // Lines come in their xh order, the order in which they were entered.
    for (Query d = Db::main().query(QStringLiteral("select * from djd where pid=:p order by xh"), id); !d.eof(); d.next()) {
        const double sl = d.num(QStringLiteral("sl"));
        QJsonObject line;
        for (const Key& k : keys->lines) {
            const QString name = QString::fromLatin1(k.name);
            // a batch the line draws from was chosen; one it makes was named by the document
            const bool ownBatch = (IsReceiptType(djtype) || djtype == QLatin1String("302")) && sl > 0;
            // pccode is shown only under the batch cost method and only when the line has one.
            if (name == QLatin1String("pccode") && (!batches || ownBatch || d.str(name).isEmpty()))
                continue;
            // zhje is shown only on a line whose quantity is within 0.01 of 0, the same limit
            // CheckDocumentShape applies.
            if (name == QLatin1String("zhje") && std::fabs(sl) > 0.01)
                continue;
            line.insert(name, shown(k, d, name));
        }
        lines << line;
        QJsonObject c;
        // The computed values of each line are always given in full, pccode included, whatever the
        // typed keys left out.
        for (const char* column : {"je", "taxje", "zhje", "cbje", "outsl"})
            c.insert(QString::fromLatin1(column), d.num(QString::fromLatin1(column)));
        c.insert(QStringLiteral("pccode"), d.str(QStringLiteral("pccode")));
        c.insert(QStringLiteral("pid2"), d.integer(QStringLiteral("pid2")));
        c.insert(QStringLiteral("xh2"), d.integer(QStringLiteral("xh2")));
        computedLines << c;
    }
    o.insert(QStringLiteral("lines"), lines);
    computed.insert(QStringLiteral("lines"), computedLines);
    o.insert(QStringLiteral("computed"), computed);
    return o;
}

} // namespace zova
