#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace zova::print {

/// The variable category that documents fill (its leading blank is part of the name).
inline QString MasterCategory() { return QStringLiteral(" 主表数据"); }
/// The dataset name of a document's lines.
inline QString LinesDataset() { return QStringLiteral("单据明细"); }

/// The bands of a template, in the order they appear on a page.
enum class BandKind { ReportTitle, PageHeader, ColumnHeader, MasterData, ColumnFooter, Summary, PageFooter };
enum class ObjectKind { Text, Line, Rect, Picture };

/// Sides of an object's frame.
enum FrameSide { FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportFont {
    QString family = QStringLiteral("宋体");
    double size = 10; ///< points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont&) const = default;
};

/// One object on a band. Geometry in millimetres, relative to the band's top left corner (the left
/// page margin). A line runs from rect.topLeft() to rect.bottomRight().
struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;
    QString text;        ///< text with placeholders such as [单据编号] or [单据明细."sl"]
    QString format;      ///< display format for placeholders that give none ("0.00", "yyyy-MM-dd")
    ReportFont font;
    int align = 0x0001 | 0x0080; ///< Qt::Alignment (left, vertically centred)
    int frame = 0;       ///< FrameSide bits
    double lineWidth = 0.2; ///< frame, line and rectangle width in mm
    bool wordWrap = false;
    QString pictureFile; ///< a picture in the template's folder
    QByteArray pictureData; ///< or a picture kept in the template itself
    bool operator==(const ReportObject&) const = default;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    double height = 8;   ///< mm
    QString dataset;     ///< master data only
    bool stretch = false; ///< grows to the tallest word-wrapped text of a row
    QList<ReportObject> objects;
    bool operator==(const ReportBand&) const = default;
};

struct ReportPage {
    QString paper = QStringLiteral("A4"); ///< A4, A5, B5, Letter, 241x140 … or Custom
    double width = 210;  ///< of the paper held upright, mm
    double height = 297;
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;
    bool operator==(const ReportPage&) const = default;

    double pageWidth() const { return landscape ? height : width; }
    double pageHeight() const { return landscape ? width : height; }
    double bodyWidth() const { return pageWidth() - left - right; }
};

/// The papers offered by name: name, width, height (upright, mm).
struct PaperSize {
    QString name;
    double width;
    double height;
};
const QList<PaperSize>& Papers();

/// A print template: page, bands and the variables and fields it knows of (for the designer's lists).
struct ReportTemplate {
    ReportPage page;
    QList<ReportBand> bands; ///< in BandKind order, at most one of each kind
    QList<QPair<QString, QStringList>> variables; ///< category → variable names
    QString dataset;                              ///< the dataset the fields belong to
    QList<QPair<QString, QString>> fields;        ///< field name → title
    QString baseDir; ///< the folder of the file it was loaded from (pictures are looked up there); not saved

    bool operator==(const ReportTemplate& o) const
    {
        return page == o.page && bands == o.bands && variables == o.variables && dataset == o.dataset && fields == o.fields;
    }

    /// The band of a kind, or nullptr.
    ReportBand* band(BandKind kind);
    const ReportBand* band(BandKind kind) const;
    /// The band of a kind, added in its place when missing. The reference holds until the next
    /// band is added.
    ReportBand& ensureBand(BandKind kind);
};

/// The Chinese name of a band kind ("报表标题", "页眉" …), as the designer shows it.
QString BandTitle(BandKind kind);

enum class LoadResult { Loaded, Missing, Invalid };

/// Reads a template file. A missing file gives an empty template and Missing; a file that is not a
/// template (or is damaged or hostile) gives Invalid and a Chinese message in *error.
LoadResult LoadTemplate(const QString& path, ReportTemplate* out, QString* error);
/// Parses template text (baseDir is left empty).
bool ParseTemplate(const QByteArray& xml, ReportTemplate* out, QString* error);
/// The template as text.
QByteArray TemplateToXml(const ReportTemplate& t);
/// Writes the template in one step (the old file stays whole until the new one is complete).
bool SaveTemplate(const QString& path, const ReportTemplate& t, QString* error);

/// The template of a window caption: rep/<caption>.fr3 of the data folder when one was designed
/// there, else the shipped one among the program's files; empty when the caption cannot be a
/// file name.
QString TemplatePath(const QString& caption);
/// Where the designer saves the template of a caption: rep/<caption>.fr3 of the data folder.
QString DesignedTemplatePath(const QString& caption);

} // namespace zova::print
