/*
 * Converts print templates between their XML text and ReportTemplate, and finds the template file
 * for a window caption. Reader walks the stream once. read checks the root, readReport hands page,
 * variables, dataset and band elements to their readers, and every number passes through number(),
 * which clamps it and keeps only the first error. Once an error is kept, every loop stops.
 * TemplateToXml writes the same element and attribute names through num, xmlSafe, alignText and
 * frameText, so ParseTemplate can read its output back.
 */
#include "print/reporttemplate.h"

#include "base/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

namespace zova::print {

namespace {

// Upper limits against oversized input: bytes read from a template file, objects in all bands
// together (counted by Reader), and decoded bytes of one embedded picture.
constexpr qint64 MaxTemplateBytes = 16 * 1024 * 1024;
constexpr int MaxObjects = 5000;
constexpr int MaxPictureBytes = 8 * 1024 * 1024;

struct KindName {
    BandKind kind;
    const char* key;
    const char* title;
};
// The one table that maps each band kind to its XML key and its designer title; bandKey,
// bandFromKey and BandTitle all search it in order, so a kind missing here gets an empty key and
// title.
const KindName kBands[] = {
    {BandKind::ReportTitle, "title", "报表标题"},   {BandKind::PageHeader, "pageheader", "页眉"},
    {BandKind::ColumnHeader, "columnheader", "列标题"}, {BandKind::MasterData, "masterdata", "主数据"},
    {BandKind::ColumnFooter, "columnfooter", "列脚"}, {BandKind::Summary, "summary", "汇总"},
    {BandKind::PageFooter, "pagefooter", "页脚"},
};

QString bandKey(BandKind k)
{
    for (const KindName& n : kBands)
        if (n.kind == k)
            return QString::fromLatin1(n.key);
    return {};
}

// Matches the key exactly and case-sensitively; on no match *k is left untouched and false comes
// back, which readBand turns into an error.
bool bandFromKey(const QString& key, BandKind* k)
{
    for (const KindName& n : kBands)
        if (key == QLatin1String(n.key)) {
            *k = n.kind;
            return true;
        }
    return false;
}

// Four decimals, then trailing zeros stripped: 12.5 gives "12.5000" then "12.5"; 10 gives
// "10.0000", "10." then "10"; -0.00001 rounds to "-0.0000", is stripped to "-0" and comes back as
// "0".
QString num(double v)
{
    // millimetres to a tenth of a micrometre; no exponent, no trailing zeros
    QString s = QString::number(v, 'f', 4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

/// Drops what an XML file cannot hold (control characters, lone surrogates), so that a saved
/// template always loads again.
QString xmlSafe(const QString& s)
{
    QString out;
    out.reserve(s.size());
    // A valid surrogate pair is copied as a unit and the index skips its low half; lone
    // surrogates, U+FFFE, U+FFFF and control characters other than newline and tab are dropped, so
    // a carriage return is dropped too.
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out += c;
            out += s[++i];
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            continue;
        } else if (c.unicode() >= 0x20 || c == u'\n' || c == u'\t') {
            out += c;
        }
    }
    return out;
}

// Horizontal centre is tested before right and top before bottom, so those win when both bits are
// set; a value with neither centre nor right is written as "left", and no top or bottom bit gives
// "middle".
QString alignText(int a)
{
    QString h = (a & Qt::AlignHCenter) ? QStringLiteral("center") : (a & Qt::AlignRight) ? QStringLiteral("right") : QStringLiteral("left");
    QString v = (a & Qt::AlignTop) ? QStringLiteral("top") : (a & Qt::AlignBottom) ? QStringLiteral("bottom") : QStringLiteral("middle");
    return h + u' ' + v;
}

int alignFromText(const QString& s)
{
    int a = 0;
    const QStringList parts = s.split(u' ', Qt::SkipEmptyParts);
    a |= parts.contains(QLatin1String("center")) ? Qt::AlignHCenter : parts.contains(QLatin1String("right")) ? Qt::AlignRight : Qt::AlignLeft;
    a |= parts.contains(QLatin1String("top")) ? Qt::AlignTop : parts.contains(QLatin1String("bottom")) ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

// FrameAll is written as "all", other sets as the letters l, t, r, b of their sides in that order,
// and no side as an empty string, which frameFromText reads back as 0.
QString frameText(int f)
{
    if (f == FrameAll)
        return QStringLiteral("all");
    QString s;
    if (f & FrameLeft)
        s += u'l';
    if (f & FrameTop)
        s += u't';
    if (f & FrameRight)
        s += u'r';
    if (f & FrameBottom)
        s += u'b';
    return s;
}

// Any string holding a side's letter sets that side, so "tb" gives FrameTop | FrameBottom (10);
// other letters are ignored.
int frameFromText(const QString& s)
{
    if (s == QLatin1String("all"))
        return FrameAll;
    int f = 0;
    if (s.contains(u'l'))
        f |= FrameLeft;
    if (s.contains(u't'))
        f |= FrameTop;
    if (s.contains(u'r'))
        f |= FrameRight;
    if (s.contains(u'b'))
        f |= FrameBottom;
    return f;
}

/// Reads the elements of one template; every number is checked and kept within sane bounds.
class Reader {
public:
    explicit Reader(const QByteArray& xml) : m_x(xml) {}

    // Reads the whole stream; on any failure it returns false with the first error and the
    // reader's current line, and t may then hold a partly read template, which ParseTemplate
    // discards.
    bool read(ReportTemplate* t, QString* error)
    {
        while (!m_x.atEnd() && m_error.isEmpty()) {
            const auto tok = m_x.readNext();
            // A document type definition ends reading at once with an error.
            if (tok == QXmlStreamReader::DTD) {
                fail(QStringLiteral("模板中不允许有文档类型定义"));
                break;
            }
            if (tok == QXmlStreamReader::StartElement) {
                if (m_x.name() != QLatin1String("report")) {
                    fail(QStringLiteral("不是报表模板（根元素应为 report）"));
                    break;
                }
                readReport(t);
                m_sawRoot = true;
            }
        }
        if (m_error.isEmpty() && m_x.hasError())
            fail(m_x.errorString());
        if (m_error.isEmpty() && !m_sawRoot)
            fail(QStringLiteral("文件中没有报表模板"));
        if (!m_error.isEmpty()) {
            *error = QStringLiteral("模板文件格式错误（第 %1 行）：%2").arg(m_x.lineNumber()).arg(m_error);
            return false;
        }
        return true;
    }

private:
    void fail(const QString& why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

    // An absent or empty attribute gives def without an error; text that is not a finite number
    // records an error and also gives def; anything else is clamped to [lo, hi], so width="5"
    // reads as 20 and width="1e9" as 2000.
    double number(const char* name, double def, double lo, double hi)
    {
        const QStringView s = m_x.attributes().value(QLatin1String(name));
        if (s.isEmpty())
            return def;
        bool ok = false;
        const double v = s.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            fail(QStringLiteral("属性 %1 的值“%2”不是数字").arg(QLatin1String(name), s.toString()));
            return def;
        }
        return std::clamp(v, lo, hi);
    }

    QString text(const char* name) const { return m_x.attributes().value(QLatin1String(name)).toString(); }
    bool flag(const char* name) const { return m_x.attributes().value(QLatin1String(name)) == QLatin1String("1"); }

    void readReport(ReportTemplate* t)
    {
        while (m_error.isEmpty() && m_x.readNextStartElement()) {
            const auto n = m_x.name();
            if (n == QLatin1String("page"))
                readPage(&t->page);
            else if (n == QLatin1String("variables"))
                readVariables(t);
            else if (n == QLatin1String("dataset"))
                readDataset(t);
            else if (n == QLatin1String("band"))
                readBand(t);
            else
                m_x.skipCurrentElement();
        }
    }

    // Width and height are of the paper held upright, with orientation a separate flag. Margins
    // are clamped to a third of the shorter side once the size is known, so for 148 by 210 mm each
    // margin is at most 49.33 mm.
    void readPage(ReportPage* p)
    {
        p->paper = text("paper");
        if (p->paper.isEmpty())
            p->paper = QStringLiteral("Custom");
        p->width = number("width", 210, 20, 2000);
        p->height = number("height", 297, 20, 2000);
        p->landscape = text("orientation") == QLatin1String("landscape");
        const double most = std::min(p->width, p->height) / 3;
        p->left = number("left", 10, 0, most);
        p->top = number("top", 10, 0, most);
        p->right = number("right", 10, 0, most);
        p->bottom = number("bottom", 10, 0, most);
        m_x.skipCurrentElement();
    }

    void readVariables(ReportTemplate* t)
    {
        QPair<QString, QStringList> cat{text("category"), {}};
        while (m_error.isEmpty() && m_x.readNextStartElement()) {
            if (m_x.name() == QLatin1String("variable"))
                cat.second << text("name");
            m_x.skipCurrentElement();
        }
        t->variables << cat;
    }

    void readDataset(ReportTemplate* t)
    {
        t->dataset = text("name");
        while (m_error.isEmpty() && m_x.readNextStartElement()) {
            if (m_x.name() == QLatin1String("field"))
                t->fields << qMakePair(text("name"), text("title"));
            m_x.skipCurrentElement();
        }
    }

    // Bands end up in BandKind order whatever their order in the file, since ensureBand inserts
    // each in its place; a repeated kind is an error, not a merge.
    void readBand(ReportTemplate* t)
    {
        BandKind kind;
        if (!bandFromKey(text("kind"), &kind)) {
            fail(QStringLiteral("未知的区域类型“%1”").arg(text("kind")));
            return;
        }
        if (t->band(kind)) {
            fail(QStringLiteral("区域“%1”出现了两次").arg(BandTitle(kind)));
            return;
        }
        ReportBand& b = t->ensureBand(kind);
        b.height = number("height", 8, 0, 2000);
        b.dataset = text("dataset");
        b.stretch = flag("stretch");
        while (m_error.isEmpty() && m_x.readNextStartElement()) {
            // The count covers every child element in all bands, unknown ones included, because it
            // rises before the name is checked.
            if (++m_objects > MaxObjects) {
                fail(QStringLiteral("模板中的对象过多"));
                return;
            }
            ReportObject o;
            const auto n = m_x.name();
            if (n == QLatin1String("line")) {
                o.kind = ObjectKind::Line;
                const double x1 = number("x1", 0, -1000, 3000), y1 = number("y1", 0, -1000, 3000);
                const double x2 = number("x2", 0, -1000, 3000), y2 = number("y2", 0, -1000, 3000);
                // Built from the two end points without normalizing, so a line drawn right to left
                // keeps a negative width; TemplateToXml writes left, top, right and bottom, which
                // give back the same two points.
                o.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
                o.lineWidth = number("width", 0.2, 0, 10);
                m_x.skipCurrentElement();
            } else if (n == QLatin1String("text") || n == QLatin1String("rect") || n == QLatin1String("picture")) {
                o.kind = n == QLatin1String("text") ? ObjectKind::Text : n == QLatin1String("rect") ? ObjectKind::Rect : ObjectKind::Picture;
                o.rect = QRectF(number("x", 0, -1000, 3000), number("y", 0, -1000, 3000), number("w", 20, 0, 3000), number("h", 5, 0, 3000));
                o.lineWidth = number("width", 0.2, 0, 10);
                o.frame = frameFromText(text("frame"));
                if (o.kind == ObjectKind::Text) {
                    // The default family is replaced only when the attribute exists, so font=""
                    // loads an empty family while a missing attribute keeps the default.
                    o.font.family = m_x.attributes().hasAttribute(QLatin1String("font")) ? text("font") : o.font.family;
                    o.font.size = number("size", 10, 1, 200);
                    o.font.bold = flag("bold");
                    o.font.italic = flag("italic");
                    o.font.underline = flag("underline");
                    o.align = alignFromText(text("align"));
                    o.wordWrap = flag("wrap");
                    o.format = text("format");
                    // Takes the element's text and leaves the reader after its end tag, so this
                    // branch needs no skipCurrentElement.
                    o.text = m_x.readElementText(QXmlStreamReader::SkipChildElements);
                } else if (o.kind == ObjectKind::Picture) {
                    o.pictureFile = text("file");
                    const QByteArray b64 = m_x.attributes().value(QLatin1String("data")).toLatin1();
                    // Checks the encoded length before decoding. 8 MiB of data encodes to 11184812
                    // characters and the limit 8388608 * 4 / 3 + 4 is 11184814, so the largest
                    // allowed picture passes and much larger text is never decoded.
                    if (b64.size() > MaxPictureBytes * 4 / 3 + 4) {
                        fail(QStringLiteral("模板中的图片过大"));
                        return;
                    }
                    o.pictureData = QByteArray::fromBase64(b64);
                    m_x.skipCurrentElement();
                } else {
                    m_x.skipCurrentElement();
                }
            } else {
                // Unknown objects count toward the limit but are not added to the band.
                m_x.skipCurrentElement();
                continue;
            }
            b.objects << o;
        }
    }

    QXmlStreamReader m_x;
    QString m_error;
    int m_objects = 0;
    bool m_sawRoot = false;
};

} // namespace

const QList<PaperSize>& Papers()
{
    static const QList<PaperSize> papers = {
        {QStringLiteral("A4"), 210, 297},         {QStringLiteral("A5"), 148, 210},
        {QStringLiteral("B5"), 176, 250},         {QStringLiteral("Letter"), 215.9, 279.4},
        {QStringLiteral("半张A4"), 210, 148.5},   {QStringLiteral("241x140"), 241, 140},
        {QStringLiteral("241x93"), 241, 93},
    };
    return papers;
}

ReportBand* ReportTemplate::band(BandKind kind)
{
    for (ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const ReportBand* ReportTemplate::band(BandKind kind) const
{
    for (const ReportBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

ReportBand& ReportTemplate::ensureBand(BandKind kind)
{
    if (ReportBand* b = band(kind))
        return *b;
    // Inserts before the first band of a later kind: with PageHeader and PageFooter present,
    // MasterData goes at index 1. The insert can move the list's items, so earlier references into
    // bands may no longer hold.
    int at = 0;
    while (at < bands.size() && int(bands[at].kind) < int(kind))
        ++at;
    ReportBand b;
    b.kind = kind;
    // A new master data band is bound to the document lines dataset; readBand then overwrites this
    // with the file's dataset attribute, which is empty when absent.
    if (kind == BandKind::MasterData)
        b.dataset = LinesDataset();
    bands.insert(at, b);
    return bands[at];
}

QString BandTitle(BandKind kind)
{
    for (const KindName& n : kBands)
        if (n.kind == kind)
            return QString::fromUtf8(n.title);
    return {};
}

bool ParseTemplate(const QByteArray& xml, ReportTemplate* out, QString* error)
{
    // Parses into a local template so *out changes only when the whole text is valid.
    ReportTemplate t;
    Reader r(xml);
    if (!r.read(&t, error))
        return false;
    *out = t;
    return true;
}

LoadResult LoadTemplate(const QString& path, ReportTemplate* out, QString* error)
{
    *out = ReportTemplate();
    // *out is cleared first, so a Missing or Invalid result leaves an empty template rather than
    // the earlier content.
    QFileInfo fi(path);
    if (!fi.exists())
        return LoadResult::Missing;
    // Directories and files over 16 MiB are rejected before opening, and the read below also takes
    // at most that many bytes.
    if (!fi.isFile() || fi.size() > MaxTemplateBytes) {
        *error = QStringLiteral("模板文件格式错误：%1 不是可用的模板文件").arg(fi.fileName());
        return LoadResult::Invalid;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法读取模板文件 %1（%2）").arg(fi.fileName(), f.errorString());
        return LoadResult::Invalid;
    }
    if (!ParseTemplate(f.read(MaxTemplateBytes), out, error)) {
        *error = fi.fileName() + QStringLiteral("：") + *error;
        return LoadResult::Invalid;
    }
    // Set only after a successful parse; pictures are looked up in this folder, and TemplateToXml
    // does not write it.
    out->baseDir = fi.absolutePath();
    return LoadResult::Loaded;
}

QByteArray TemplateToXml(const ReportTemplate& t)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));

    const ReportPage& p = t.page;
    w.writeEmptyElement(QStringLiteral("page"));
    w.writeAttribute(QStringLiteral("paper"), xmlSafe(p.paper));
    w.writeAttribute(QStringLiteral("width"), num(p.width));
    w.writeAttribute(QStringLiteral("height"), num(p.height));
    w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    w.writeAttribute(QStringLiteral("left"), num(p.left));
    w.writeAttribute(QStringLiteral("top"), num(p.top));
    w.writeAttribute(QStringLiteral("right"), num(p.right));
    w.writeAttribute(QStringLiteral("bottom"), num(p.bottom));

    for (const auto& cat : t.variables) {
        w.writeStartElement(QStringLiteral("variables"));
        w.writeAttribute(QStringLiteral("category"), xmlSafe(cat.first));
        for (const QString& v : cat.second) {
            w.writeEmptyElement(QStringLiteral("variable"));
            w.writeAttribute(QStringLiteral("name"), xmlSafe(v));
        }
        w.writeEndElement();
    }
    if (!t.dataset.isEmpty() || !t.fields.isEmpty()) {
        w.writeStartElement(QStringLiteral("dataset"));
        w.writeAttribute(QStringLiteral("name"), xmlSafe(t.dataset));
        for (const auto& f : t.fields) {
            w.writeEmptyElement(QStringLiteral("field"));
            w.writeAttribute(QStringLiteral("name"), xmlSafe(f.first));
            w.writeAttribute(QStringLiteral("title"), xmlSafe(f.second));
        }
        w.writeEndElement();
    }

    for (const ReportBand& b : t.bands) {
        w.writeStartElement(QStringLiteral("band"));
        w.writeAttribute(QStringLiteral("kind"), bandKey(b.kind));
        w.writeAttribute(QStringLiteral("height"), num(b.height));
        if (!b.dataset.isEmpty())
            w.writeAttribute(QStringLiteral("dataset"), xmlSafe(b.dataset));
        if (b.stretch)
            w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
        for (const ReportObject& o : b.objects) {
            if (o.kind == ObjectKind::Line) {
                w.writeEmptyElement(QStringLiteral("line"));
                w.writeAttribute(QStringLiteral("x1"), num(o.rect.left()));
                w.writeAttribute(QStringLiteral("y1"), num(o.rect.top()));
                w.writeAttribute(QStringLiteral("x2"), num(o.rect.right()));
                w.writeAttribute(QStringLiteral("y2"), num(o.rect.bottom()));
                w.writeAttribute(QStringLiteral("width"), num(o.lineWidth));
                continue;
            }
            const bool isText = o.kind == ObjectKind::Text;
            // Text needs a start element because its text becomes element content, closed by the
            // end tag at the bottom of this loop; rect and picture are empty elements, closed by
            // the next write.
            if (isText)
                w.writeStartElement(QStringLiteral("text"));
            else
                w.writeEmptyElement(o.kind == ObjectKind::Rect ? QStringLiteral("rect") : QStringLiteral("picture"));
            w.writeAttribute(QStringLiteral("x"), num(o.rect.x()));
            w.writeAttribute(QStringLiteral("y"), num(o.rect.y()));
            w.writeAttribute(QStringLiteral("w"), num(o.rect.width()));
            w.writeAttribute(QStringLiteral("h"), num(o.rect.height()));
            if (o.frame)
                w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
            // A rectangle always gets its line width, other objects only when framed; a missing
            // width reads back as 0.2.
            if (o.kind == ObjectKind::Rect || o.frame)
                w.writeAttribute(QStringLiteral("width"), num(o.lineWidth));
            if (o.kind == ObjectKind::Picture) {
                if (!o.pictureFile.isEmpty())
                    w.writeAttribute(QStringLiteral("file"), xmlSafe(o.pictureFile));
                if (!o.pictureData.isEmpty())
                    w.writeAttribute(QStringLiteral("data"), QString::fromLatin1(o.pictureData.toBase64()));
            }
            if (!isText)
                continue;
            w.writeAttribute(QStringLiteral("font"), xmlSafe(o.font.family));
            w.writeAttribute(QStringLiteral("size"), num(o.font.size));
            if (o.font.bold)
                w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
            if (o.font.italic)
                w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
            if (o.font.underline)
                w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
            w.writeAttribute(QStringLiteral("align"), alignText(o.align));
            if (o.wordWrap)
                w.writeAttribute(QStringLiteral("wrap"), QStringLiteral("1"));
            if (!o.format.isEmpty())
                w.writeAttribute(QStringLiteral("format"), xmlSafe(o.format));
            w.writeCharacters(xmlSafe(o.text));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

bool SaveTemplate(const QString& path, const ReportTemplate& t, QString* error)
{
    // QSaveFile writes to a temporary file, and commit replaces the target only when every step
    // has succeeded, so a failed save leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(TemplateToXml(t)) < 0 || !f.commit()) {
        *error = QStringLiteral("模板保存失败(%1)").arg(f.errorString());
        return false;
    }
    return true;
}

QString TemplatePath(const QString& caption)
{
    const QString own = DesignedTemplatePath(caption);
    // An empty designed path means the caption cannot be a file name; it is returned empty, and
    // openCaption reports that as an error.
    if (own.isEmpty() || QFileInfo::exists(own))
        return own;
    // the shipped template until one is designed (the same file when the program folder is the data folder)
    return AppPath(QStringLiteral("rep/") + caption + QStringLiteral(".fr3"));
}

QString DesignedTemplatePath(const QString& caption)
{
    // Refuses captions that could lead out of rep/: any slash or backslash, and a leading dot,
    // which also covers "..".
    if (caption.isEmpty() || caption.contains(u'/') || caption.contains(u'\\') || caption.startsWith(u'.'))
        return {};
    return DataPath(QStringLiteral("rep/") + caption + QStringLiteral(".fr3"));
}

} // namespace zova::print
