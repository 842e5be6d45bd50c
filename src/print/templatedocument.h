#pragma once

#include "print/reporttemplate.h"

#include <QObject>

namespace zova::print {

/// An object of a template: its band and its place in the band's list.
struct ObjectRef {
    BandKind band = BandKind::MasterData;
    int index = -1;
    bool isValid() const { return index >= 0; }
    bool operator==(const ObjectRef&) const = default;
};

/// The template being designed: every change the designer makes goes through here, so that the
/// window only shows and the edits can be checked without a screen.
class TemplateDocument : public QObject {
    Q_OBJECT
public:
    explicit TemplateDocument(QObject* parent = nullptr);

    /// Opens the template of a window caption (rep/<caption>.fr3); a missing file gives an empty
    /// template. False and a message when the file cannot be used.
    bool openCaption(const QString& caption, QString* error);
    /// Opens a template file; a missing file gives an empty template.
    bool open(const QString& path, QString* error);
    /// Writes the template back to its file.
    bool save(QString* error);

    const ReportTemplate& tpl() const { return m_t; }
    const QString& path() const { return m_path; }
    const QString& caption() const { return m_caption; }
    bool isModified() const { return m_modified; }

    /// The variables and fields offered for inserting: the template's own and those the caption's
    /// window passes.
    QStringList variableNames() const;
    QList<QPair<QString, QString>> fieldNames() const;
    /// The names the engine fills itself.
    static QStringList systemNames();

    const ReportObject* object(const ObjectRef& ref) const;

    /// Places an object in a band (clamped to the band) and returns where it is.
    ObjectRef addObject(BandKind band, const ReportObject& o);
    void removeObject(const ObjectRef& ref);
    /// Moves and sizes an object within its band (kept inside the band and the page width).
    ObjectRef setGeometry(const ObjectRef& ref, const QRectF& rect);
    /// Moves an object into another band (which must exist) at rect; returns where it is now.
    ObjectRef moveToBand(const ObjectRef& ref, BandKind band, const QRectF& rect);
    void setText(const ObjectRef& ref, const QString& text);
    void setFont(const ObjectRef& ref, const ReportFont& f);
    void setFormat(const ObjectRef& ref, const QString& format);
    void setAlign(const ObjectRef& ref, int align);
    void setFrame(const ObjectRef& ref, int frame);
    void setWordWrap(const ObjectRef& ref, bool wrap);

    void setPage(const ReportPage& page);
    /// Adds a band of a kind (when missing) or sets its height.
    void setBandHeight(BandKind kind, double height);
    /// Lets a band grow with its word-wrapped texts (adds the band when missing).
    void setBandStretch(BandKind kind, bool stretch);
    void removeBand(BandKind kind);

signals:
    /// Something changed; the window redraws.
    void changed();

private:
    ReportObject* mutableObject(const ObjectRef& ref);
    template <typename T>
    void assign(const ObjectRef& ref, T ReportObject::*field, const T& value);
    void touch();
    QRectF clampToBand(const ReportBand& b, QRectF r, ObjectKind kind) const;

    ReportTemplate m_t;
    QString m_path;
    QString m_caption;
    bool m_modified = false;
};

} // namespace zova::print
