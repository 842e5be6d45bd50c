/*
 * Builds the tree of goods categories and items from codes whose lengths follow the six level
 * lengths in SystemParams, and caches it in a text file. build() reads the goods table in code
 * order and records a CatalogueStamp beside the nodes; build(rows) links each node to the latest
 * earlier node whose code is its ParentCode. save writes a magic line, the escaped stamp and one
 * tab-separated line per node; load reads that back and rejects any line out of shape.
 */
#include "masterdata/goodstree.h"

#include "base/session.h"
#include "data/db.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QTextStream>

namespace zova {

namespace {
// The first line of a cache file; load refuses any file whose first line differs.
const char* const kMagic = "ZOVA-GOODS-TREE 2";

// Backslash is doubled first so the escapes added for tab, newline and carriage return are not
// doubled again; afterwards no field holds a tab or line break, so each node stays one line of
// four tab-separated fields.
QString escape(QString s)
{
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u'\t', QStringLiteral("\\t"));
    s.replace(u'\n', QStringLiteral("\\n"));
    s.replace(u'\r', QStringLiteral("\\r"));
    return s;
}

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A lone backslash at the very end is kept as it is; after a backslash any character other
        // than t, n or r stands for itself, which turns a doubled backslash back into one.
        if (s[i] != u'\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const QChar c = s[++i];
        out += c == u't' ? QChar(u'\t') : c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
    }
    return out;
}
} // namespace

QString GoodsTree::ParentCode(const QString& code)
{
    int sum = 0;
    // Sums the level lengths one level at a time; when the sum equals the code length, the parent
    // is the code without its last level. With level lengths 2, 2, 3, the code 0102001 gives 0102,
    // a 2-character code gives an empty parent, and a 5-character code matches no sum and gets
    // none.
    for (int k = 1; k <= 6; ++k) {
        const int len = SystemParams.GoodsLevelLen[k];
        sum += len;
        if (sum == code.size())
            return code.left(sum - len);
    }
    return {};
}

QString GoodsTree::CatalogueStamp()
{
    Query q = Db::main().query(QStringLiteral("select count(*),coalesce(max(spno),''),coalesce(sum(length(spname)),0),"
                                              "coalesce(sum(length(spmodal)),0),coalesce(sum(length(spno)),0) from goods"));
    return QStringLiteral("%1|%2|%3|%4|%5").arg(q.str(0), q.str(1), q.str(2), q.str(3), q.str(4));
}

void GoodsTree::build()
{
    // The stamp is read before the rows, so a change made between the two queries leaves a stamp
    // that no longer matches the catalogue rather than one that hides the change.
    const QString stamp = CatalogueStamp();
    QList<QStringList> rows;
    for (Query q = Db::main().query(QStringLiteral("select spno,spname,spmodal from goods order by spno")); !q.eof(); q.next())
        rows << QStringList{q.str(0), q.str(1), q.str(2)};
    build(rows);
    m_stamp = stamp;
}

void GoodsTree::build(const QList<QStringList>& rows)
{
    m_nodes.clear();
    m_nodes.reserve(rows.size());
    // the last node added under each code: where its children go
    QHash<QString, int> latest;
    latest.reserve(rows.size());
    for (const QStringList& r : rows) {
        GoodsNode n;
        n.code = r.value(0);
        n.name = r.value(1);
        n.caption = u'[' + n.code + u']' + n.name;
        if (!r.value(2).isEmpty())
            n.caption += u'(' + r.value(2) + u')';
        // A parent is found only if it came earlier, so the rows must be in code order; a code
        // whose parent code is absent becomes a top-level node.
        const QString parent = ParentCode(n.code);
        if (!parent.isEmpty())
            n.parent = latest.value(parent, -1);
        const int index = int(m_nodes.size());
        if (n.parent >= 0)
            m_nodes[n.parent].children << index;
        // Inserting after the lookup means a duplicate code replaces the earlier entry, and later
        // children attach to the last node with that code.
        latest.insert(n.code, index);
        m_nodes << n;
    }
}

// Top-level nodes are those with parent -1, returned in code order.
QList<int> GoodsTree::topLevel() const
{
    QList<int> out;
    for (int i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].parent < 0)
            out << i;
    return out;
}

bool GoodsTree::save(const QString& path, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the old cache as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = f.errorString();
        return false;
    }
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    out << kMagic << '\n' << escape(m_stamp) << '\n';
    for (const GoodsNode& n : m_nodes)
        out << n.parent << '\t' << escape(n.code) << '\t' << escape(n.name) << '\t' << escape(n.caption) << '\n';
    out.flush();
    if (!f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

bool GoodsTree::load(const QString& path)
{
    // The tree is cleared first, so every false return leaves it empty.
    m_nodes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    if (in.readLine() != QLatin1String(kMagic))
        return false;
    const QString stamp = unescape(in.readLine());
    QList<GoodsNode> nodes;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList parts = line.split(u'\t');
        bool ok = false;
        GoodsNode n;
        // Each line needs exactly four fields and a parent that is -1 or the index of a line
        // already read.
        n.parent = parts.value(0).toInt(&ok);
        // a parent always comes before its children: anything else is not our file
        if (parts.size() != 4 || !ok || n.parent < -1 || n.parent >= nodes.size())
            return false;
        n.code = unescape(parts[1]);
        n.name = unescape(parts[2]);
        n.caption = unescape(parts[3]);
        if (n.parent >= 0)
            nodes[n.parent].children << int(nodes.size());
        nodes << n;
    }
    // Nodes are gathered in a local list and moved in only after every line has parsed.
    m_nodes = std::move(nodes);
    m_stamp = stamp;
    return true;
}

} // namespace zova
