/*
 * Serves the delivery and installation service windows. ServiceDocuments and ServiceLines list the
 * documents and lines flagged for delivery or installation. ConfirmMark and WithdrawMark set or
 * clear a line's delivery, installation or signing mark through changeLine, which reads and checks
 * the line, applies the update and writes a log line in one retried transaction. ServiceNote and
 * CountServicePrint fill a note's print data and count its printings. Every mark's columns,
 * parameter and wording come from the one table in columnsOf, and the flag tests all use the set
 * and unset SQL fragments.
 */
#include "service/aftersales.h"

#include "base/session.h"
#include "base/utils.h"
#include "data/doctypes.h"
#include "data/params.h"
#include "print/reportdata.h"
#include "print/reporttemplate.h"

#include <functional>

namespace zova {

namespace {

using namespace Qt::StringLiterals;

// The djd columns behind one mark (flag, person, time), the parameter that allows withdrawing it,
// and the words used in its messages and log lines.
struct MarkColumns {
    const char* flag;
    const char* person;
    const char* time;
    // Checked by WithdrawMark: the mark can be withdrawn only when this parameter reads "1".
    // Installation and signing share the same parameter.
    int param;
    const char* doneWord;   ///< "送货"
    const char* personWord; ///< "送货人"
    const char* timeWord;   ///< "送货时间"
};

// The row is chosen by the mark's integer value, so a new ServiceMark value needs a row at its own
// position in this array.
const MarkColumns& columnsOf(ServiceMark m)
{
    static const MarkColumns c[] = {
        {"sh_ysflag", "sh_shpsn", "sh_shdate", ParamId::CancelDelivery, "送货", "送货人", "送货时间"},
        {"sh_yzflag", "sh_azpsn", "sh_azdate", ParamId::CancelInstall, "安装", "安装人", "安装时间"},
        {"sh_qsflag", "sh_qspsn", "sh_qsdate", ParamId::CancelInstall, "签收", "签收人", "签收时间"},
    };
    return c[int(m)];
}

// A flag counts as set only when it is non-zero and not null; unset is the exact complement, so
// lines whose flag was never written (null) count as unset rather than dropping out of both tests.
QString set(const char* column) { return u"("_s + QLatin1String(column) + u"<>0 and "_s + QLatin1String(column) + u" is not null)"_s; }
QString unset(const char* column) { return u"("_s + QLatin1String(column) + u"=0 or "_s + QLatin1String(column) + u" is null)"_s; }

// Adds a case-insensitive "contains" test on m.<column> under the parameter name; an empty value
// adds no condition.
void like(QString* sql, Params* p, const QString& value, const char* column, const char* name)
{
    if (value.isEmpty())
        return;
    *sql += u" and lower(m."_s + QLatin1String(column) + u") like :"_s + QLatin1String(name) + u" escape '\\'"_s;
    QString pattern = value.toLower();
    // The backslash is escaped first, so the backslashes added for % and _ are not doubled.
    // Example: "5%_a" becomes "5\%\_a", bound as "%5\%\_a%".
    pattern.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    p->insert(QString::fromLatin1(name), u'%' + pattern + u'%');
}

/// The line with what its document says of it; nothing when there is no such line.
struct LineHead {
    bool found = false;
    QString djtype, djno, spno;
    double sl = 0;
    bool toDeliver = false, toInstall = false;
};

// Leaves found false, with empty fields, when the document has no line xh.
LineHead readLine(qint64 pid, int xh)
{
    LineHead h;
    const QVariantList r = Db::main().firstRow(
        u"select m.djtype,m.djno,d.spno,d.sl,d.sh_flag,d.sh_azflag from djd d join djm m on m.pid=d.pid where d.pid=:p and d.xh=:x"_s,
        {{u"p"_s, pid}, {u"x"_s, xh}});
    if (r.isEmpty())
        return h;
    h.found = true;
    h.djtype = r[0].toString();
    h.djno = r[1].toString();
    h.spno = r[2].toString();
    h.sl = r[3].toDouble();
    // The delivery and installation request flags are true when non-zero; null reads as 0.
    h.toDeliver = r[4].toLongLong() != 0;
    h.toInstall = r[5].toLongLong() != 0;
    return h;
}

/// Why a line cannot be marked: a voided document, a missing line, a line not marked for it.
QString lineRefusal(qint64 pid, int xh, ServiceMark mark, const LineHead& h)
{
    // A missing line is told apart three ways: the pid is in djm11 (voided), absent from djm (no
    // such document), or the document exists without line xh.
    if (!h.found) {
        if (Db::main().scalar(u"select count(*) from djm11 where pid=:p"_s, {{u"p"_s, pid}}).toLongLong() > 0)
            return u"单据已作废"_s;
        if (Db::main().scalar(u"select count(*) from djm where pid=:p"_s, {{u"p"_s, pid}}).toLongLong() == 0)
            return u"单据不存在"_s;
        return u"单据中没有第%1行"_s.arg(xh);
    }
    // Only types 201, 202 and 601 carry delivery and installation.
    if (h.djtype != u"201"_s && h.djtype != u"202"_s && h.djtype != u"601"_s)
        return u"只有销售单、非销单和零售单的商品送货安装"_s;
    if (mark == ServiceMark::Delivery && !h.toDeliver)
        return u"该商品不需送货"_s;
    // Installation and signing both need the line's installation flag.
    if (mark != ServiceMark::Delivery && !h.toInstall)
        return u"该商品不需安装"_s;
    return {};
}

QString titleOf(const LineHead& h) { return DocTypeTitle(h.djtype) + u'[' + h.djno + u']'; }

} // namespace

RowSet ServiceDocuments(ServiceWindow window, const ServiceFilter& f)
{
    const bool delivery = window == ServiceWindow::Delivery;
    // distinct is needed because the join with djd yields one row per line. The print counter read
    // depends on the window.
    QString sql = u"select distinct m.pid,m.djdate,m.djno,m.djtype,m.psn1,m.ysje,m.ckno1,m.psn3,m.hjje,m.mm,m.sh_buyer,"
                  "m.sh_shdate,m.sh_psn,m.sh_tel,m.sh_addr,m.sh_mm,m.sh_azdate,m.bmno,p.bmname as bmname,s.ckname as ckname1,"
                  "b.buyername as buyername,"_s
                  + (delivery ? u"m.prtcs_sh"_s : u"m.prtcs_az"_s)
                  + u" as prtcs,m.fpno,m.psn4,m.psn2,m.buyerno from djm m inner join djd d on m.pid=d.pid"
                    " inner join depart p on m.bmno=p.bmno inner join store s on m.ckno1=s.ckno"
                    " inner join buyer b on m.buyerno=b.buyerno where m.djdate between :sdt and :edt"_s;
    Params p{{u"sdt"_s, f.from}, {u"edt"_s, f.to}, {u"djtype"_s, f.djtype}};
    // A document is listed only when at least one of its lines is flagged for this window's
    // service.
    sql += delivery ? u" and "_s + set("d.sh_flag") : u" and "_s + set("d.sh_azflag");
    sql += u" and m.djtype=:djtype"_s;
    static const QList<std::tuple<QString, QString>> states{
        {u"已送"_s, set("d.sh_ysflag")}, {u"未送"_s, unset("d.sh_ysflag")},   {u"已装"_s, set("d.sh_yzflag")},
        {u"未装"_s, unset("d.sh_yzflag")}, {u"已签收"_s, set("d.sh_qsflag")}, {u"未签收"_s, unset("d.sh_qsflag")}};
    // Only an exact match on one of the six state words adds a clause; an empty or unknown state
    // filters nothing.
    for (const auto& [state, clause] : states)
        if (state == f.state)
            sql += u" and "_s + clause;
    if (!f.ckno.isEmpty()) {
        sql += u" and m.ckno1=:ck"_s;
        p.insert(u"ck"_s, f.ckno);
    }
    if (!f.buyerno.isEmpty()) {
        sql += u" and m.buyerno=:buyer"_s;
        p.insert(u"buyer"_s, f.buyerno);
    }
    // t5 serves either the address or the installation date, and only one of them is ever added.
    like(&sql, &p, f.shBuyer, "sh_buyer", "t1");
    like(&sql, &p, f.shPsn, "sh_psn", "t2");
    like(&sql, &p, f.shTel, "sh_tel", "t3");
    like(&sql, &p, f.shShdate, "sh_shdate", "t4");
    if (delivery)
        like(&sql, &p, f.shAddr, "sh_addr", "t5");
    else
        like(&sql, &p, f.shAzdate, "sh_azdate", "t5");
    RowSet rows;
    rows.load(Db::main(), sql + u" order by m.pid"_s, p);
    return rows;
}

RowSet ServiceLines(ServiceWindow window, qint64 pid)
{
    QString sql = u"select d.pid,d.xh,d.spno,g.spname,g.spmodal,d.sl,d.sh_flag,d.sh_azflag,d.sh_ysflag,d.sh_shpsn,d.sh_shdate,"
                  "d.sh_yzflag,d.sh_azpsn,d.sh_azdate,d.sh_qsflag,d.sh_qspsn,d.sh_qsdate from djd d join goods g on d.spno=g.spno"
                  " where d.pid=:p"_s;
    // The installation window lists every line of the document; the delivery window lists only
    // lines flagged for delivery.
    if (window == ServiceWindow::Delivery)
        sql += u" and "_s + set("d.sh_flag");
    RowSet rows;
    rows.load(Db::main(), sql + u" order by d.xh"_s, {{u"p"_s, pid}});
    return rows;
}

// The delivery window maps only delivery columns; any other window maps the installation and
// signing columns. Other fields map to no mark.
std::optional<ServiceMark> MarkOfColumn(ServiceWindow window, const QString& field)
{
    static const QStringList delivery{"sh_ysflag", "sh_shpsn", "sh_shdate"};
    static const QStringList installation{"sh_yzflag", "sh_azpsn", "sh_azdate"};
    static const QStringList signing{"sh_qsflag", "sh_qspsn", "sh_qsdate"};
    if (window == ServiceWindow::Delivery)
        return delivery.contains(field) ? std::optional(ServiceMark::Delivery) : std::nullopt;
    if (installation.contains(field))
        return ServiceMark::Installation;
    if (signing.contains(field))
        return ServiceMark::Signing;
    return std::nullopt;
}

bool LineHasMark(qint64 pid, int xh, ServiceMark mark)
{
    // True when the line exists and its flag is set; a missing line gives false.
    return Db::main().scalar(u"select count(*) from djd where pid=:p and xh=:x and "_s + set(columnsOf(mark).flag),
                             {{u"p"_s, pid}, {u"x"_s, xh}}).toLongLong() > 0;
}

namespace {

/// Changes a mark of one line in one transaction (retried after a lock conflict): the line is
/// read and checked first, then change does the update and its log line and says why not, or
/// nothing when it is done; a refusal leaves the books as they were.
Result<> changeLine(qint64 pid, int xh, ServiceMark mark, const std::function<QString(const LineHead&)>& change)
{
    // Set on every attempt inside the retried block, so after a retry the outcome of the last
    // attempt is what gets returned.
    QString refusal;
    RetryOnLockConflict(Db::main(), [&] {
        Transaction tx(Db::main());
        const LineHead h = readLine(pid, xh);
        refusal = lineRefusal(pid, xh, mark, h);
        if (refusal.isEmpty())
            refusal = change(h);
        if (refusal.isEmpty())
            tx.commit();
    });
    if (!refusal.isEmpty())
        return Refuse(refusal);
    return {};
}

} // namespace

Result<> ConfirmMark(qint64 pid, int xh, ServiceMark mark, const QString& person, const QDateTime& when)
{
    const MarkColumns& c = columnsOf(mark);
    // The person is checked before any database work, so an empty person never opens a
    // transaction.
    if (person.trimmed().isEmpty())
        return Refuse(u"请选择"_s + QString::fromUtf8(c.personWord));
    return changeLine(pid, xh, mark, [&](const LineHead& h) -> QString {
        const QString at = DateTimeText(when);
        // only a line without the mark takes it: one confirmed meanwhile is said so
        const int changed = Db::main().exec(u"update djd set %1=1,%2=:w,%3=:t where pid=:p and xh=:x and %4"_s
                                                .arg(QLatin1String(c.flag), QLatin1String(c.person), QLatin1String(c.time), unset(c.flag)),
                                            {{u"w"_s, person}, {u"t"_s, at}, {u"p"_s, pid}, {u"x"_s, xh}});
        if (changed == 0)
            return u"该商品已"_s + QString::fromUtf8(c.doneWord);
        WriteLog(QString::fromUtf8(c.doneWord) + titleOf(h) + u";商品["_s + h.spno + u"]"_s + u";"_s + QString::fromUtf8(c.personWord)
                 + u':' + person + u";"_s + QString::fromUtf8(c.timeWord) + u':' + at + u";数量:"_s + FloatToText(h.sl));
        return {};
    });
}

Result<> WithdrawMark(qint64 pid, int xh, ServiceMark mark)
{
    const MarkColumns& c = columnsOf(mark);
    return changeLine(pid, xh, mark, [&](const LineHead& h) -> QString {
        // The permission is checked inside the transaction, after the line checks, so a line that
        // cannot be marked reports that refusal first. Any value other than "1" refuses.
        if (GetParam(c.param) != u"1"_s)
            return u"已设置为不允许取消"_s;
        // The set condition means only a line that still has the mark is cleared; 0 changed rows
        // means it was never marked or was already withdrawn.
        const int changed = Db::main().exec(u"update djd set %1=0,%2=null,%3=null where pid=:p and xh=:x and %4"_s
                                                .arg(QLatin1String(c.flag), QLatin1String(c.person), QLatin1String(c.time), set(c.flag)),
                                            {{u"p"_s, pid}, {u"x"_s, xh}});
        if (changed == 0)
            return u"该商品未"_s + QString::fromUtf8(c.doneWord);
        WriteLog(u"取消"_s + QString::fromUtf8(c.doneWord) + titleOf(h) + u";商品["_s + h.spno + u"]"_s + u";数量:"_s + FloatToText(h.sl));
        return {};
    });
}

QString ServiceNoteCaption(ServiceWindow window)
{
    return window == ServiceWindow::Delivery ? u"仓库送货"_s : u"售后安装"_s;
}

print::ReportData ServiceNote(ServiceWindow window, qint64 pid)
{
    print::ReportData data;
    // An unknown pid gives an empty list; value(i) then yields invalid variants, so every text
    // field comes out empty.
    const QVariantList m = Db::main().firstRow(
        u"select m.djno,m.djdate,b.buyername,s.ckname,p.bmname,m.sh_buyer,m.sh_psn,m.sh_tel,m.sh_addr,m.sh_shdate,m.sh_azdate,"
        "m.sh_mm,m.mm,m.psn1,m.psn3 from djm m left join buyer b on m.buyerno=b.buyerno left join store s on m.ckno1=s.ckno"
        " left join depart p on m.bmno=p.bmno where m.pid=:p"_s,
        {{u"p"_s, pid}});
    // These 15 names follow the order of the 15 selected columns; the two lists must be changed
    // together.
    static const char* const names[] = {"单据编号", "单据日期", "客户名称", "仓库名称", "部门名称", "购货单位", "联系人", "联系电话",
                                        "详细地址", "送货时间", "安装时间", "送货备注", "单据备注", "制单", "经办"};
    for (int i = 0; i < int(std::size(names)); ++i)
        data.setText(QString::fromUtf8(names[i]), m.value(i).toString());
    RowSet lines;
    // Texts stored on the line take precedence over the goods master. The left join keeps lines
    // whose goods record is missing.
    lines.load(Db::main(),
               u"select d.spno,coalesce(d._spname,g.spname) as _spname,coalesce(d._spmodal,g.spmodal) as _spmodal,d._spdw,d.sl,"
               "d.sh_shpsn,d.sh_shdate,d.sh_azpsn,d.sh_azdate from djd d left join goods g on d.spno=g.spno where d.pid=:p"_s
                   + (window == ServiceWindow::Delivery ? u" and "_s + set("d.sh_flag") : QString()) + u" order by d.xh"_s,
               {{u"p"_s, pid}});
    data.setDataset(print::ReportDataset::fromRowSet(print::LinesDataset(), lines));
    return data;
}

void CountServicePrint(ServiceWindow window, qint64 pid)
{
    // coalesce starts a null counter at 0; without it, null+1 would stay null and the count would
    // never grow.
    Db::main().exec(window == ServiceWindow::Delivery ? u"update djm set prtcs_sh=coalesce(prtcs_sh,0)+1 where pid=:p"_s
                                                      : u"update djm set prtcs_az=coalesce(prtcs_az,0)+1 where pid=:p"_s,
                    {{u"p"_s, pid}});
}

} // namespace zova
