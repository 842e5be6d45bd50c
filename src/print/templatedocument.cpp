/*
 * Holds the one template under edit, the caption whose variable and field lists it uses, the path
 * it saves to and a modified flag. Every edit goes through touch, which sets the flag and emits
 * changed; most setters compare first, so an unchanged value emits nothing. Objects are addressed
 * by ObjectRef, a band kind plus an index into that band's objects, and geometry is clamped to the
 * band height and the page's body width.
 */
#include "print/templatedocument.h"

#include "print/doctemplates.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace zova::print {

TemplateDocument::TemplateDocument(QObject* parent) : QObject(parent) {}

bool TemplateDocument::openCaption(const QString& caption, QString* error)
{
    const QString path = TemplatePath(caption);
    if (path.isEmpty()) {
        *error = QStringLiteral("窗口标题“%1”不能用作模板文件名").arg(caption);
        return false;
    }
    m_caption = caption;
    if (!open(path, error))
        return false;
    // a shipped template read from a folder the program may not write is saved as the user's own
    m_path = DesignedTemplatePath(caption);
    return true;
}

bool TemplateDocument::open(const QString& path, QString* error)
{
    ReportTemplate t;
    // Only Invalid fails: a missing file opens an empty template, so a caption without any
    // template starts a new one.
    if (LoadTemplate(path, &t, error) == LoadResult::Invalid)
        return false;
    if (t.baseDir.isEmpty())
        t.baseDir = QFileInfo(path).absolutePath();
    m_t = t;
    m_path = path;
    m_modified = false;
    emit changed();
    return true;
}

bool TemplateDocument::save(QString* error)
{
    // the lists of the window's variables travel with the template, for the next designer
    ReportTemplate out = m_t;
    const QStringList vars = DocumentVariables(m_caption);
    // The window's lists are added only when the template has none of its own; they are then kept
    // in m_t as well, so later saves find them already present.
    if (!vars.isEmpty() && out.variables.isEmpty())
        out.variables << qMakePair(MasterCategory(), vars);
    if (out.fields.isEmpty() && !DocumentFields(m_caption).isEmpty()) {
        out.dataset = LinesDataset();
        out.fields = DocumentFields(m_caption);
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!SaveTemplate(m_path, out, error))
        return false;
    m_t.variables = out.variables;
    m_t.dataset = out.dataset;
    m_t.fields = out.fields;
    m_modified = false;
    emit changed();
    return true;
}

QStringList TemplateDocument::variableNames() const
{
    QStringList out;
    for (const auto& cat : m_t.variables)
        for (const QString& v : cat.second)
            if (!out.contains(v))
                out << v;
    for (const QString& v : DocumentVariables(m_caption))
        if (!out.contains(v))
            out << v;
    return out;
}

// Fields are matched by name alone, so the template's title for a field wins over the window's.
QList<QPair<QString, QString>> TemplateDocument::fieldNames() const
{
    QList<QPair<QString, QString>> out = m_t.fields;
    for (const auto& f : DocumentFields(m_caption)) {
        bool known = false;
        for (const auto& o : out)
            known = known || o.first == f.first;
        if (!known)
            out << f;
    }
    return out;
}

QStringList TemplateDocument::systemNames()
{
    return {QStringLiteral("页码"), QStringLiteral("总页数"), QStringLiteral("行号"), QStringLiteral("打印日期"), QStringLiteral("打印时间")};
}

const ReportObject* TemplateDocument::object(const ObjectRef& ref) const
{
    const ReportBand* b = m_t.band(ref.band);
    if (!b || ref.index < 0 || ref.index >= b->objects.size())
        return nullptr;
    return &b->objects[ref.index];
}

ReportObject* TemplateDocument::mutableObject(const ObjectRef& ref)
{
    return const_cast<ReportObject*>(object(ref));
}

void TemplateDocument::touch()
{
    m_modified = true;
    emit changed();
}

QRectF TemplateDocument::clampToBand(const ReportBand& b, QRectF r, ObjectKind kind) const
{
    const double width = m_t.page.bodyWidth();
    if (kind == ObjectKind::Line) {
        // keep the line's shape, move it back inside
        const QRectF n = r.normalized();
        // Translation only, so a line keeps its length and slope: with a 190 mm body, a line from
        // x 180 to 200 has n.right 200, dx becomes -10, and the line ends up from 170 to 190.
        const double dx = std::min(0.0, width - n.right()) + std::max(0.0, -n.left());
        const double dy = std::min(0.0, b.height - n.bottom()) + std::max(0.0, -n.top());
        return r.translated(dx, dy);
    }
    // Size first, then position within what is left: in a band 8 mm high, a 12 mm tall rectangle
    // becomes 8 mm with its top at 0; a band of height 0 still gets a 1 mm tall object.
    r.setWidth(std::clamp(r.width(), 1.0, width));
    r.setHeight(std::clamp(r.height(), 1.0, std::max(1.0, b.height)));
    r.moveLeft(std::clamp(r.left(), 0.0, width - r.width()));
    r.moveTop(std::clamp(r.top(), 0.0, std::max(0.0, b.height - r.height())));
    return r;
}

ObjectRef TemplateDocument::addObject(BandKind band, const ReportObject& o)
{
    ReportBand& b = m_t.ensureBand(band);
    ReportObject n = o;
    n.rect = clampToBand(b, o.rect, o.kind);
    b.objects << n;
    touch();
    return ObjectRef{band, int(b.objects.size()) - 1};
}

void TemplateDocument::removeObject(const ObjectRef& ref)
{
    ReportBand* b = m_t.band(ref.band);
    if (!b || !object(ref))
        return;
    // Later objects of the band move down one index, so a ref to one of them held elsewhere now
    // names the object after it.
    b->objects.removeAt(ref.index);
    touch();
}

ObjectRef TemplateDocument::setGeometry(const ObjectRef& ref, const QRectF& rect)
{
    ReportObject* o = mutableObject(ref);
    if (!o)
        return {};
    const QRectF r = clampToBand(*m_t.band(ref.band), rect, o->kind);
    if (r != o->rect) {
        o->rect = r;
        touch();
    }
    return ref;
}

ObjectRef TemplateDocument::moveToBand(const ObjectRef& ref, BandKind band, const QRectF& rect)
{
    // In the same band only the geometry changes. A missing target band is not created; the move
    // is skipped and the ref returned unchanged.
    if (band == ref.band)
        return setGeometry(ref, rect);
    const ReportObject* o = object(ref);
    ReportBand* target = m_t.band(band);
    if (!o || !target)
        return ref;
    ReportObject moved = *o;
    moved.rect = clampToBand(*target, rect, moved.kind);
    // The object was copied before removal, and it goes to the end of the target band, hence the
    // new index.
    m_t.band(ref.band)->objects.removeAt(ref.index);
    target->objects << moved;
    touch();
    return ObjectRef{band, int(target->objects.size()) - 1};
}

// Sets one member through a pointer to member, and marks a change only when the old value differs
// by ==.
template <typename T>
void TemplateDocument::assign(const ObjectRef& ref, T ReportObject::*field, const T& value)
{
    ReportObject* o = mutableObject(ref);
    if (o && !(o->*field == value)) {
        o->*field = value;
        touch();
    }
}

void TemplateDocument::setText(const ObjectRef& ref, const QString& text) { assign(ref, &ReportObject::text, text); }

void TemplateDocument::setFont(const ObjectRef& ref, const ReportFont& f)
{
    ReportFont font = f;
    font.size = std::clamp(f.size, 1.0, 200.0);
    assign(ref, &ReportObject::font, font);
}

void TemplateDocument::setFormat(const ObjectRef& ref, const QString& format) { assign(ref, &ReportObject::format, format); }
void TemplateDocument::setAlign(const ObjectRef& ref, int align) { assign(ref, &ReportObject::align, align); }
void TemplateDocument::setFrame(const ObjectRef& ref, int frame) { assign(ref, &ReportObject::frame, frame & int(FrameAll)); }
void TemplateDocument::setWordWrap(const ObjectRef& ref, bool wrap) { assign(ref, &ReportObject::wordWrap, wrap); }

// Clamps size and margins to the bounds Reader applies, so a page set here stays within what
// ParseTemplate accepts; nothing is emitted when the clamped page equals the current one.
void TemplateDocument::setPage(const ReportPage& page)
{
    ReportPage p = page;
    p.width = std::clamp(p.width, 20.0, 2000.0);
    p.height = std::clamp(p.height, 20.0, 2000.0);
    const double most = std::min(p.width, p.height) / 3;
    p.left = std::clamp(p.left, 0.0, most);
    p.right = std::clamp(p.right, 0.0, most);
    p.top = std::clamp(p.top, 0.0, most);
    p.bottom = std::clamp(p.bottom, 0.0, most);
    if (p == m_t.page)
        return;
    m_t.page = p;
    touch();
}

void TemplateDocument::setBandHeight(BandKind kind, double height)
{
    ReportBand& b = m_t.ensureBand(kind);
    b.height = std::clamp(height, 0.0, 2000.0);
    touch();
}

void TemplateDocument::setBandStretch(BandKind kind, bool stretch)
{
    ReportBand& b = m_t.ensureBand(kind);
    if (b.stretch != stretch) {
        b.stretch = stretch;
        touch();
    }
}

void TemplateDocument::removeBand(BandKind kind)
{
    // A template holds at most one band of each kind, so the first match is the only one; an
    // absent kind changes nothing.
    for (int i = 0; i < m_t.bands.size(); ++i)
        if (m_t.bands[i].kind == kind) {
            m_t.bands.removeAt(i);
            touch();
            return;
        }
}

} // namespace zova::print
