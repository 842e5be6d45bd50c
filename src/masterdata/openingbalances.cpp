#include "masterdata/openingbalances.h"

#include "base/prompt.h"
#include "base/session.h"
#include "base/utils.h"
#include "data/db.h"
#include "data/params.h"

#include <QHash>

namespace zova {

namespace {

const QString kSpno = QStringLiteral("spno");
const QString kQcsl = QStringLiteral("qcsl");
const QString kQcje = QStringLiteral("qcje");

/// Keeps what the model would show, for an import that reports the refusal itself.
class QuietPrompt : public Prompt {
public:
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
    bool input(const QString&, const QString&, QString*) override { return false; }
    QString chooseFile(const FileQuestion&) override { return {}; }
};

} // namespace

QList<QPair<QString, QString>> OpeningBalances::Warehouses()
{
    QList<QPair<QString, QString>> list;
    for (Query q = Db::main().query(QStringLiteral("select ckno,ckname from store order by ckno")); !q.eof(); q.next())
        list << qMakePair(q.str(0), u'[' + q.str(0) + u']' + q.str(1));
    return list;
}

void OpeningBalances::load(const QString& ckno)
{
    m_ckno = ckno;
    m_state = State::Browse;
    m_edit = -1;
    // the names come with the rows; a goods item removed from the catalogue shows none
    m_rows.load(Db::main(),
                QStringLiteral("select b.*,g.spname as _spname,g.spmodal as _spmodal,g.spdw as _spdw from bala b"
                               " left join goods g on b.spno=g.spno where b.ckno=:ck order by b.spno"),
                {{QStringLiteral("ck"), ckno}});
}

bool OpeningBalances::refuse(const QString& text)
{
    m_refusal = text;
    Prompt::current().error(text, QStringLiteral("提示"));
    return false;
}

void OpeningBalances::nameGoods(int row)
{
    Query q = Db::main().query(QStringLiteral("select spname,spmodal,spdw from goods where spno=:sp"), {{QStringLiteral("sp"), m_rows.str(row, kSpno)}});
    m_rows.setCalculated(row, QStringLiteral("_spname"), q.eof() ? QString() : q.str(0));
    m_rows.setCalculated(row, QStringLiteral("_spmodal"), q.eof() ? QString() : q.str(1));
    m_rows.setCalculated(row, QStringLiteral("_spdw"), q.eof() ? QString() : q.str(2));
}

int OpeningBalances::append()
{
    if (!isOpen() || m_edit >= 0)
        return -1;
    const int row = m_rows.append();
    m_rows.setValue(row, QStringLiteral("ckno"), m_ckno);
    m_rows.setValue(row, kQcsl, 0.0);
    m_rows.setValue(row, kQcje, 0.0);
    m_state = State::Insert;
    m_edit = row;
    return row;
}

bool OpeningBalances::edit(int row)
{
    if (row < 0 || row >= m_rows.rowCount() || (m_edit >= 0 && row != m_edit))
        return false;
    if (m_edit < 0) {
        m_edit = row;
        m_state = State::Edit;
    }
    return true;
}

bool OpeningBalances::setValue(int row, const QString& column, const QVariant& value)
{
    if ((column != kSpno && column != kQcsl && column != kQcje) || !edit(row))
        return false;
    m_rows.setValue(row, column, column == kSpno ? QVariant(value.toString().trimmed()) : QVariant(VariantToFloat(value)));
    if (column == kSpno)
        nameGoods(row);
    return true;
}

bool OpeningBalances::post()
{
    if (m_edit < 0)
        return true;
    const int row = m_edit;
    const bool inserting = m_state == State::Insert;
    const QString spno = m_rows.str(row, kSpno);
    m_refusal.clear();
    if (spno.isEmpty())
        return refuse(QStringLiteral("请选择商品"));
    const QString before = inserting ? QString() : m_rows.originalValue(row, kSpno).toString();
    if (inserting || before != spno) {
        const Params key{{QStringLiteral("ck"), m_ckno}, {QStringLiteral("sp"), spno}};
        if (!Db::main().query(QStringLiteral("select ckno from bala where ckno=:ck and spno=:sp"), key).eof())
            return refuse(QStringLiteral("商品已存在"));
        // a code the catalogue does not know would put stock on goods that do not exist
        if (Db::main().query(QStringLiteral("select spno from goods where spno=:sp"), key).eof())
            return refuse(QStringLiteral("编号不存在"));
    }
    try {
        Transaction tx(Db::main());
        m_rows.setValue(row, QStringLiteral("ckno"), m_ckno);
        if (inserting && SystemParams.CostMethod == CostBatch) {
            const qint64 n = Db::main().query(QStringLiteral("select max(pcno) from bala where ckno=:ck"), {{QStringLiteral("ck"), m_ckno}}).integer(0);
            m_rows.setValue(row, QStringLiteral("pcno"), n + 1);
            m_rows.setValue(row, QStringLiteral("pccode"), QStringLiteral("000") + m_ckno + PadNumber(n + 1, 4));
        }
        WriteLog((inserting ? QStringLiteral("新增") : QStringLiteral("修改")) + QStringLiteral("期初商品[") + spno + u']'
                 + m_rows.str(row, QStringLiteral("_spname")) + QStringLiteral(";仓库:") + m_ckno + QStringLiteral(";期初数量")
                 + FloatToText(m_rows.num(row, kQcsl)) + QStringLiteral(";期初金额") + FloatToText(m_rows.num(row, kQcje)));
        // only the opening columns: the movements of the row belong to the documents
        const Params p{{QStringLiteral("ck"), m_ckno},
                       {QStringLiteral("sp"), spno},
                       {QStringLiteral("old"), before},
                       {QStringLiteral("q"), m_rows.num(row, kQcsl)},
                       {QStringLiteral("j"), m_rows.num(row, kQcje)},
                       {QStringLiteral("pc"), m_rows.value(row, QStringLiteral("pccode"))},
                       {QStringLiteral("pn"), m_rows.value(row, QStringLiteral("pcno"))}};
        if (inserting)
            Db::main().exec(QStringLiteral("insert into bala(ckno,spno,qcsl,qcje,pccode,pcno) values(:ck,:sp,:q,:j,:pc,:pn)"), p);
        else
            Db::main().exec(QStringLiteral("update bala set spno=:sp,qcsl=:q,qcje=:j where ckno=:ck and spno=:old"), p);
        tx.commit();
    } catch (const DbError& e) {
        return refuse(e.message());
    }
    m_rows.acceptChanges();
    m_edit = -1;
    m_state = State::Browse;
    return true;
}

void OpeningBalances::cancel()
{
    if (m_edit < 0)
        return;
    m_rows.cancelChanges();
    m_edit = -1;
    m_state = State::Browse;
}

bool OpeningBalances::remove(int row)
{
    if (m_edit >= 0 || row < 0 || row >= m_rows.rowCount())
        return false;
    if (!Prompt::current().question(QStringLiteral("确定要删除吗？"), QStringLiteral("询问")))
        return false;
    const QString spno = m_rows.str(row, kSpno);
    WriteLog(QStringLiteral("删除期初商品[") + spno + u']' + m_rows.str(row, QStringLiteral("_spname")) + QStringLiteral(";仓库:") + m_ckno
             + QStringLiteral(";期初数量") + FloatToText(m_rows.num(row, kQcsl)) + QStringLiteral(";期初金额")
             + FloatToText(m_rows.num(row, kQcje)));
    // a row that documents moved, or whose opening batch was drawn on, holds their stock
    const Params key{{QStringLiteral("ck"), m_ckno}, {QStringLiteral("sp"), spno}};
    const int deleted = Db::main().exec(QStringLiteral("delete from bala where ckno=:ck and spno=:sp and coalesce(grsl,0)=0 and coalesce(fgsl,0)=0"
                                                 " and coalesce(zrsl,0)=0 and coalesce(pdsl,0)=0 and coalesce(xssl,0)=0"
                                                 " and coalesce(fxsl,0)=0 and coalesce(lssl,0)=0 and coalesce(zcsl,0)=0"
                                                 " and coalesce(outsl,0)=0"),
                                  key);
    if (deleted == 0) {
        Prompt::current().error(QStringLiteral("删除失败，正在使用！"), QStringLiteral("提示"));
        return false;
    }
    load(m_ckno);
    return true;
}

bool OpeningBalances::confirmClose()
{
    if (m_edit < 0 || !m_rows.isDirty())
        return true;
    if (!Prompt::current().question(QStringLiteral("数据已修改，是否保存？"), QStringLiteral("询问"))) {
        cancel();
        return true;
    }
    return post();
}

bool OpeningBalances::Import(const QList<Entry>& entries, int* failedAt, QString* refusal)
{
    QuietPrompt quiet;
    PromptScope scope(&quiet);
    QHash<QString, OpeningBalances> lists;
    *failedAt = -1;
    try {
        Transaction tx(Db::main());
        for (int i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            *failedAt = i;
            if (Db::main().query(QStringLiteral("select ckno from store where ckno=:ck"), {{QStringLiteral("ck"), e.ckno}}).eof()) {
                *refusal = QStringLiteral("编号不存在");
                return false;
            }
            OpeningBalances& list = lists[e.ckno];
            if (!list.isOpen())
                list.load(e.ckno);
            int row = -1;
            for (int r = 0; r < list.m_rows.rowCount() && row < 0; ++r)
                if (list.m_rows.str(r, kSpno) == e.spno)
                    row = r;
            if (row < 0) {
                row = list.append();
                list.setValue(row, kSpno, e.spno);
            }
            list.setValue(row, kQcsl, e.qcsl);
            list.setValue(row, kQcje, e.qcje);
            if (!list.post()) {
                *refusal = list.m_refusal;
                return false;
            }
        }
        tx.commit();
    } catch (const DbError& e) {
        *refusal = e.message();
        return false;
    }
    *failedAt = -1;
    return true;
}

} // namespace zova
