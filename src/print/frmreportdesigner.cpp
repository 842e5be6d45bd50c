/*
 * A dialog for editing the report template held by a TemplateDocument. It draws the template's
 * bands and objects on a QGraphicsScene at 96 pixels per inch. Dragging a DesignItem, the property
 * boxes and the toolbar all change the template only through the document's setters. The
 * document's changed signal schedules rebuild, which clears the scene and recreates every item
 * from the template, so the scene keeps no state of its own beyond one drag. m_selected (a band
 * kind and an object index) carries the selection across rebuilds. m_updating marks the stretches
 * where the code fills widgets or selects items itself, so that their change signals do not write
 * back into the document.
 */
#include "print/frmreportdesigner.h"

#include "print/doctemplates.h"
#include "print/printpreview.h"
#include "print/reportrender.h"

#include "base/prompt.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace zova::print {

namespace {
constexpr double K = 96.0 / 25.4; ///< scene pixels per millimetre
// bandTop and rebuild add it once per band, so the canvas is taller than the printed page by this
// many pixels times the number of bands.
constexpr double LabelH = 18;     ///< the title strip above each band
// Side of the square resize handle in scene pixels; boundingRect grows by it on every side because
// the handle sticks out half past the lower right corner.
constexpr double Handle = 6;

const QColor kStrip(0xdb, 0xe4, 0xef);

/// [单据明细."sl"] shows as [sl] on the canvas, so narrow cells still say which field they hold.
QString shortFieldNames(const QString& text)
{
    // Matches an opening bracket, an optional "SUM(", the escaped lines dataset name, a dot, and a
    // field name with or without quotes that stops at a quote, bracket, colon or parenthesis; the
    // replacement keeps only groups 1 and 2. [SUM(单据明细."je")] becomes [SUM(je)], because the match
    // ends before the closing ")]". The static expression is compiled on the first call only.
    static const QRegularExpression re(QStringLiteral("\\[(SUM\\()?") + QRegularExpression::escape(LinesDataset())
                                       + QStringLiteral("\\.\"?([^\"\\]:)]+)\"?"));
    QString out = text;
    return out.replace(re, QStringLiteral("[\\1\\2"));
}
const QColor kSelect(0x3a, 0x78, 0xc2);
} // namespace

/// One template object on the canvas. Moved with the mouse; the square at its lower right corner
/// sizes it (for a line: moves its end).
class DesignItem : public QGraphicsItem {
public:
    // The item keeps its own copy of the object, so it paints what the template held at the last
    // rebuild; during a drag only the item's position and m_size change, and the document learns
    // of them on release.
    DesignItem(TfrmReportDesigner* w, const ObjectRef& ref, const ReportObject& o, const QString& baseDir) : m_w(w), m_ref(ref), m_obj(o)
    {
        if (o.kind == ObjectKind::Picture) {
            QStringList ignored; // the print says what is wrong with a picture
            m_picture = LoadPicture(o, baseDir, &ignored);
        }
        // The sign is kept: a line whose end lies left of or above its start gets a negative size,
        // which is why boundingRect, shape and paint normalize the rectangle.
        m_size = QSizeF(o.rect.width() * K, o.rect.height() * K);
        setFlags(ItemIsMovable | ItemIsSelectable);
        setAcceptHoverEvents(true);
    }

    const ObjectRef& ref() const { return m_ref; }

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_size).normalized().adjusted(-Handle, -Handle, Handle, Handle); }

    QPainterPath shape() const override
    {
        QPainterPath p;
        // The clickable area is the object grown by 3 pixels on each side, so a line of zero
        // height still has a strip 6 pixels high to grab.
        p.addRect(QRectF(QPointF(0, 0), m_size).normalized().adjusted(-3, -3, 3, 3));
        return p;
    }

    // Painting goes through PaintPage, the same routine that prints. The object is wrapped as the
    // only item of a RenderedPage, with its rectangle at the item's origin and converted back from
    // scene pixels to millimetres.
    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        RenderedPage page;
        PageItem it;
        it.kind = m_obj.kind;
        it.rect = QRectF(QPointF(0, 0), QSizeF(m_size.width() / K, m_size.height() / K));
        // Field names are shortened only for the canvas; m_obj.text and the template keep the full
        // placeholder.
        it.text = shortFieldNames(m_obj.text);
        it.font = m_obj.font;
        it.align = m_obj.align;
        it.frame = m_obj.frame;
        it.lineWidth = m_obj.lineWidth;
        it.wordWrap = m_obj.wordWrap;
        if (m_obj.kind == ObjectKind::Picture) {
            it.image = m_picture;
            // A picture with no loadable image gets a dashed frame and a caption instead, so the
            // object can still be seen and grabbed.
            if (it.image.isNull()) {
                p->setPen(QPen(Qt::gray, 0, Qt::DashLine));
                p->drawRect(QRectF(QPointF(0, 0), m_size));
                p->drawText(QRectF(QPointF(0, 0), m_size), Qt::AlignCenter, QStringLiteral("图片"));
            }
        }
        page.items << it;
        PaintPage(*p, page, 96);
        const QRectF r = QRectF(QPointF(0, 0), m_size).normalized();
        // An unframed text gets a dotted outline here on the canvas only, so its extent is visible
        // while designing.
        if (m_obj.kind == ObjectKind::Text && !m_obj.frame) {
            p->setPen(QPen(QColor(0xb0, 0xbc, 0xcc), 0, Qt::DotLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
        }
        if (isSelected()) {
            p->setPen(QPen(kSelect, 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(-1, -1, 1, 1));
            p->setPen(QPen(kSelect, 0));
            p->setBrush(Qt::white);
            p->drawRect(handleRect());
        }
    }

protected:
    // The square is centred on the lower right corner: for an m_size of 113.4 × 22.7 it spans from
    // (110.4, 19.7) to (116.4, 25.7).
    QRectF handleRect() const
    {
        return QRectF(m_size.width() - Handle / 2, m_size.height() - Handle / 2, Handle, Handle);
    }

    // The press position and size are recorded so that the release can tell a plain click from a
    // move or resize. A resize starts only on an item that is already selected, with the press
    // within 2 pixels of the handle; the base handler is then skipped, so the item does not also
    // move.
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        m_pressPos = pos();
        m_pressSize = m_size;
        m_resizing = isSelected() && handleRect().adjusted(-2, -2, 2, 2).contains(e->pos());
        if (!m_resizing)
            QGraphicsItem::mousePressEvent(e);
        if (!isSelected()) {
            scene()->clearSelection();
            setSelected(true);
        }
        // The window then updates m_selected, switches the band combo to the item's band and shows
        // the item's properties.
        m_w->select(m_ref);
    }

    // While resizing, the new size is the mouse position in item coordinates, since the item's
    // origin is its top-left corner.
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (!m_resizing) {
            QGraphicsItem::mouseMoveEvent(e);
            return;
        }
        prepareGeometryChange();
        QSizeF s(e->pos().x(), e->pos().y());
        if (m_obj.kind != ObjectKind::Line)
            s = QSizeF(std::max(2 * K, s.width()), std::max(2 * K, s.height()));
        m_size = s;
        update();
    }

    // The base handler runs first to end a move. itemReleased rebuilds the scene, and that deletes
    // this item, so nothing here may touch the item after that call.
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        QGraphicsItem::mouseReleaseEvent(e);
        m_resizing = false;
        if (pos() != m_pressPos || m_size != m_pressSize) // a click alone changes nothing
            m_w->itemReleased(this, QRectF(scenePos(), m_size));
    }

    // The diagonal cursor shows only where a press would start a resize, using the same test as
    // mousePressEvent.
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override
    {
        setCursor(isSelected() && handleRect().adjusted(-2, -2, 2, 2).contains(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }

private:
    // The window that is told about selection and releases; the item does not own it.
    TfrmReportDesigner* m_w;
    // Band kind and index into that band's objects, matched against m_selected; it stays valid
    // only until the next rebuild replaces every item.
    ObjectRef m_ref;
    ReportObject m_obj;
    QImage m_picture;
    QSizeF m_size;
    QPointF m_pressPos;
    QSizeF m_pressSize;
    bool m_resizing = false;
};

TfrmReportDesigner::~TfrmReportDesigner()
{
    // the scene drops its items as it goes; nothing of this window may answer that any more
    disconnect(m_scene, nullptr, this, nullptr);
}

// The order of the steps matters: buildCanvas creates m_scene and m_view before the splitter and
// the selectionChanged connection use them, and buildToolBar creates m_addField before
// buildNamesBox connects it.
TfrmReportDesigner::TfrmReportDesigner(TemplateDocument* doc, QWidget* parent) : QDialog(parent), m_doc(doc)
{
    // rebuild later appends " *" to this title while the document is modified, and strips it again
    // once saved.
    setWindowTitle(QStringLiteral("报表设计 - ") + (doc->caption().isEmpty() ? doc->path() : doc->caption()));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1180, 780);

    QToolBar* bar = buildToolBar();
    buildCanvas();

    // the right side: band, properties, and the names to insert
    QGroupBox* bandBox = buildBandBox();
    QGroupBox* propBox = buildPropertyBox();
    QGroupBox* namesBox = buildNamesBox();
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(bandBox);
    sideLayout->addWidget(propBox);
    sideLayout->addWidget(namesBox, 1);
    side->setMinimumWidth(330);
    side->setMaximumWidth(420);

    auto* split = new QSplitter;
    split->addWidget(m_view);
    split->addWidget(side);
    split->setStretchFactor(0, 1);

    m_status = new QLabel;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    // The rebuild is queued rather than run directly, so that a change made from inside a
    // DesignItem's mouse handler or a widget's signal does not clear the scene under the caller.
    connect(m_doc, &TemplateDocument::changed, this, [this] { QTimer::singleShot(0, this, &TfrmReportDesigner::rebuild); });
    // A click on empty canvas clears the selection and so m_selected. While m_updating is set this
    // is ignored, because rebuild's clear and select's loop also empty the selection and
    // m_selected must survive them.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        const auto items = m_scene->selectedItems();
        if (items.isEmpty() && !m_updating) {
            m_selected = {};
            showProperties();
        }
    });

    // setCurrentBand changes the combo, and its currentIndexChanged signal refreshes the
    // properties; a template with no bands leaves the combo at its first entry.
    rebuild();
    if (!m_doc->tpl().bands.isEmpty())
        setCurrentBand(m_doc->tpl().bands.first().kind);
}

QToolBar* TfrmReportDesigner::buildToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_save = bar->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"));
    m_save->setShortcut(QKeySequence::Save);
    QAction* preview = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("预览"));
    QAction* page = bar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("页面设置"));
    bar->addSeparator();
    m_addText = bar->addAction(QStringLiteral("文本"));
    m_addField = bar->addAction(QStringLiteral("字段"));
    m_addLine = bar->addAction(QStringLiteral("线条"));
    m_addRect = bar->addAction(QStringLiteral("矩形"));
    m_addPicture = bar->addAction(QStringLiteral("图片"));
    bar->addSeparator();
    m_delete = bar->addAction(style()->standardIcon(QStyle::SP_TrashIcon), QStringLiteral("删除"));
    m_delete->setShortcut(QKeySequence::Delete);
    bar->addSeparator();
    QAction* quit = bar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出"));
    for (QAction* a : {m_addText, m_addField, m_addLine, m_addRect, m_addPicture})
        a->setToolTip(QStringLiteral("在当前区域添加") + a->text());

    // A successful save shows nothing; the changed signal that saving may emit lets rebuild drop
    // the " *" from the title.
    connect(m_save, &QAction::triggered, this, [this] {
        QString error;
        if (!m_doc->save(&error))
            Prompt::current().error(error);
    });
    connect(preview, &QAction::triggered, this, &TfrmReportDesigner::previewSample);
    connect(page, &QAction::triggered, this, &TfrmReportDesigner::pageSetup);
    connect(quit, &QAction::triggered, this, &TfrmReportDesigner::reject);
    connect(m_addText, &QAction::triggered, this, [this] { addObject(ObjectKind::Text); });
    connect(m_addLine, &QAction::triggered, this, [this] { addObject(ObjectKind::Line); });
    connect(m_addRect, &QAction::triggered, this, [this] { addObject(ObjectKind::Rect); });
    connect(m_addPicture, &QAction::triggered, this, [this] { addObject(ObjectKind::Picture); });
    // m_selected is cleared before the removal because the rebuild that follows would otherwise
    // select whichever object has moved up into the removed index.
    connect(m_delete, &QAction::triggered, this, [this] {
        if (m_selected.isValid()) {
            const ObjectRef r = m_selected;
            m_selected = {};
            m_doc->removeObject(r);
        }
    });
    return bar;
}

void TfrmReportDesigner::buildCanvas()
{
    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene);
    m_view->setBackgroundBrush(QColor(0x8a, 0x9b, 0xb0));
    m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view->setRenderHint(QPainter::Antialiasing);
    // With no drag mode there is no rubber band; each DesignItem moves and resizes itself.
    m_view->setDragMode(QGraphicsView::NoDrag);
}

QGroupBox* TfrmReportDesigner::buildBandBox()
{
    auto* bandBox = new QGroupBox(QStringLiteral("区域"));
    m_band = new QComboBox;
    // The combo offers every BandKind from 0 to PageFooter, with the int value as item data,
    // whether or not the template has that band yet.
    for (int k = 0; k <= int(BandKind::PageFooter); ++k)
        m_band->addItem(BandTitle(BandKind(k)), k);
    m_bandHeight = new QDoubleSpinBox;
    m_bandHeight->setRange(0, 2000);
    m_bandHeight->setDecimals(1);
    m_bandHeight->setSuffix(QStringLiteral(" 毫米"));
    m_bandStretch = new QCheckBox(QStringLiteral("行高随内容"));
    auto* removeBand = new QPushButton(QStringLiteral("删除区域"));
    auto* bandForm = new QFormLayout(bandBox);
    bandForm->addRow(QStringLiteral("区域"), m_band);
    bandForm->addRow(QStringLiteral("高度"), m_bandHeight);
    auto* bandRow = new QHBoxLayout;
    bandRow->addWidget(m_bandStretch);
    bandRow->addStretch();
    bandRow->addWidget(removeBand);
    bandForm->addRow(bandRow);

    connect(m_band, &QComboBox::currentIndexChanged, this, [this] { showProperties(); });
    // This setter is also how insertPlaceholder and addObject call a missing band into use before
    // adding to it.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double h) {
        if (!m_updating)
            m_doc->setBandHeight(currentBand(), h);
    });
    connect(m_bandStretch, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating)
            return;
        m_doc->setBandStretch(currentBand(), on);
    });
    // The removal is confirmed only when the band holds objects; a band the template lacks does
    // nothing. The selection is dropped if it lies in the removed band.
    connect(removeBand, &QPushButton::clicked, this, [this] {
        const ReportBand* b = m_doc->tpl().band(currentBand());
        if (!b || (!b->objects.isEmpty()
                   && !Prompt::current().question(QStringLiteral("区域“%1”中的 %2 个对象将一并删除，确认吗？").arg(BandTitle(b->kind)).arg(b->objects.size()))))
            return;
        if (m_selected.isValid() && m_selected.band == currentBand())
            m_selected = {};
        m_doc->removeBand(currentBand());
    });
    return bandBox;
}

QGroupBox* TfrmReportDesigner::buildPropertyBox()
{
    auto* propBox = new QGroupBox(QStringLiteral("对象属性"));
    m_text = new QPlainTextEdit;
    m_text->setFixedHeight(64);
    // the family is kept as the template names it ("宋体" prints with whatever CJK font is installed)
    m_fontFamily = new QComboBox;
    m_fontFamily->setEditable(true);
    m_fontFamily->addItems({QStringLiteral("宋体"), QStringLiteral("黑体"), QStringLiteral("楷体"), QStringLiteral("仿宋")});
    // The four names come first, then every installed family that supports Simplified Chinese; the
    // combo is editable, so any family name can be typed.
    m_fontFamily->addItems(QFontDatabase::families(QFontDatabase::SimplifiedChinese));
    m_fontSize = new QDoubleSpinBox;
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_bold = new QCheckBox(QStringLiteral("粗体"));
    m_italic = new QCheckBox(QStringLiteral("斜体"));
    m_underline = new QCheckBox(QStringLiteral("下划线"));
    m_wrap = new QCheckBox(QStringLiteral("自动换行"));
    m_align = new QComboBox;
    m_align->addItem(QStringLiteral("左对齐"), int(Qt::AlignLeft));
    m_align->addItem(QStringLiteral("居中"), int(Qt::AlignHCenter));
    m_align->addItem(QStringLiteral("右对齐"), int(Qt::AlignRight));
    m_valign = new QComboBox;
    m_valign->addItem(QStringLiteral("顶端"), int(Qt::AlignTop));
    m_valign->addItem(QStringLiteral("垂直居中"), int(Qt::AlignVCenter));
    m_valign->addItem(QStringLiteral("底端"), int(Qt::AlignBottom));
    m_format = new QComboBox;
    m_format->setEditable(true);
    // The first, empty entry stands for no format.
    m_format->addItems({QString(), QStringLiteral("0.00"), QStringLiteral("#,##0.00"), QStringLiteral("0"), QStringLiteral("0.##"),
                        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("大写")});
    m_frameL = new QCheckBox(QStringLiteral("左"));
    m_frameT = new QCheckBox(QStringLiteral("上"));
    m_frameR = new QCheckBox(QStringLiteral("右"));
    m_frameB = new QCheckBox(QStringLiteral("下"));
    // The range allows negative and large positions, so an object may sit partly outside its band
    // or the page margins.
    auto mmBox = [] {
        auto* s = new QDoubleSpinBox;
        s->setRange(-1000, 3000);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        return s;
    };
    m_x = mmBox();
    m_y = mmBox();
    m_w = mmBox();
    m_h = mmBox();

    auto* propForm = new QFormLayout(propBox);
    propForm->addRow(QStringLiteral("文本"), m_text);
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(m_fontFamily, 1);
    fontRow->addWidget(m_fontSize);
    propForm->addRow(QStringLiteral("字体"), fontRow);
    auto* styleRow = new QHBoxLayout;
    for (QCheckBox* c : {m_bold, m_italic, m_underline, m_wrap})
        styleRow->addWidget(c);
    styleRow->addStretch();
    propForm->addRow(QString(), styleRow);
    auto* alignRow = new QHBoxLayout;
    alignRow->addWidget(m_align);
    alignRow->addWidget(m_valign);
    propForm->addRow(QStringLiteral("对齐"), alignRow);
    propForm->addRow(QStringLiteral("格式"), m_format);
    auto* frameRow = new QHBoxLayout;
    for (QCheckBox* c : {m_frameL, m_frameT, m_frameR, m_frameB})
        frameRow->addWidget(c);
    frameRow->addStretch();
    propForm->addRow(QStringLiteral("边框"), frameRow);
    auto* posRow = new QHBoxLayout;
    posRow->addWidget(new QLabel(QStringLiteral("左")));
    posRow->addWidget(m_x);
    posRow->addWidget(new QLabel(QStringLiteral("上")));
    posRow->addWidget(m_y);
    propForm->addRow(QStringLiteral("位置"), posRow);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("宽")));
    sizeRow->addWidget(m_w);
    sizeRow->addWidget(new QLabel(QStringLiteral("高")));
    sizeRow->addWidget(m_h);
    propForm->addRow(QStringLiteral("大小"), sizeRow);

    // Every keystroke is written to the document and leads to a rebuild; showProperties rewrites
    // the editor only when its text differs, so the cursor is not reset while typing.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updating)
            m_doc->setText(m_selected, m_text->toPlainText());
    });
    // All of these go through applyProperties, which writes every text property at once from the
    // current state of the controls.
    for (QCheckBox* c : {m_bold, m_italic, m_underline, m_wrap, m_frameL, m_frameT, m_frameR, m_frameB})
        connect(c, &QCheckBox::toggled, this, &TfrmReportDesigner::applyProperties);
    for (QComboBox* c : {m_align, m_valign})
        connect(c, &QComboBox::currentIndexChanged, this, &TfrmReportDesigner::applyProperties);
    connect(m_format, &QComboBox::currentTextChanged, this, &TfrmReportDesigner::applyProperties);
    connect(m_fontFamily, &QComboBox::currentTextChanged, this, &TfrmReportDesigner::applyProperties);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, &TfrmReportDesigner::applyProperties);
    // each box changes its own side only, so the others keep their exact values
    const QList<std::pair<QDoubleSpinBox*, void (*)(QRectF&, double)>> sides = {
        {m_x, [](QRectF& r, double v) { r.moveLeft(v); }},
        {m_y, [](QRectF& r, double v) { r.moveTop(v); }},
        {m_w, [](QRectF& r, double v) { r.setWidth(v); }},
        {m_h, [](QRectF& r, double v) { r.setHeight(v); }},
    };
    for (const auto& side : sides) {
        // The rectangle is re-read from the document on each change. For example, at x 10 and
        // width 30, setting x to 12 with moveLeft keeps the width at 30, where setLeft would
        // shrink it to 28.
        connect(side.first, &QDoubleSpinBox::valueChanged, this, [this, set = side.second](double v) {
            const ReportObject* o = m_doc->object(m_selected);
            if (m_updating || !o)
                return;
            QRectF r = o->rect;
            set(r, v);
            m_doc->setGeometry(m_selected, r);
        });
    }
    return propBox;
}

QGroupBox* TfrmReportDesigner::buildNamesBox()
{
    m_names = new QTabWidget;
    m_vars = new QListWidget;
    m_fields = new QListWidget;
    m_system = new QListWidget;
    // The list of each tab stores the ready-made placeholder in UserRole: [name] for variables and
    // system names, and [dataset."field"] for fields.
    m_names->addTab(m_vars, MasterCategory().trimmed());
    m_names->addTab(m_fields, LinesDataset());
    m_names->addTab(m_system, QStringLiteral("系统变量"));
    for (const QString& v : m_doc->variableNames()) {
        auto* it = new QListWidgetItem(v, m_vars);
        it->setData(Qt::UserRole, u'[' + v + u']');
    }
    for (const auto& f : m_doc->fieldNames()) {
        // A field shows its name followed by its title, or only its name when it has no title.
        auto* it = new QListWidgetItem(f.second.isEmpty() ? f.first : f.first + QStringLiteral("  ") + f.second, m_fields);
        it->setData(Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(LinesDataset(), f.first));
    }
    for (const QString& v : TemplateDocument::systemNames()) {
        auto* it = new QListWidgetItem(v, m_system);
        it->setData(Qt::UserRole, u'[' + v + u']');
    }
    // The "SUM" marker is not a placeholder: insertFrom turns it into a sum over the field
    // currently selected in the fields list.
    auto* sumItem = new QListWidgetItem(QStringLiteral("合计（选中字段后双击此项）"), m_system);
    sumItem->setData(Qt::UserRole, QStringLiteral("SUM"));
    auto* namesBox = new QGroupBox(QStringLiteral("插入变量或字段（双击）"));
    auto* namesLayout = new QVBoxLayout(namesBox);
    namesLayout->addWidget(m_names);

    // The toolbar's field button always adds a new text object. m_selected is cleared so that
    // insertPlaceholder does not type into a selected text, and it is restored only if nothing was
    // added.
    connect(m_addField, &QAction::triggered, this, [this] {
        auto* list = qobject_cast<QListWidget*>(m_names->currentWidget());
        if (list && list->currentItem() && list->currentItem()->data(Qt::UserRole).toString() != QLatin1String("SUM")) {
            const ObjectRef keep = m_selected;
            m_selected = {};
            insertPlaceholder(list->currentItem()->data(Qt::UserRole).toString());
            if (!m_selected.isValid())
                m_selected = keep;
        } else {
            Prompt::current().information(QStringLiteral("请先在右侧列表中选择变量或字段"));
        }
    });
    // A double-click types into the selected text object if there is one, and otherwise adds a new
    // text object to the current band.
    auto insertFrom = [this](QListWidgetItem* it) {
        QString ph = it->data(Qt::UserRole).toString();
        if (ph == QLatin1String("SUM")) {
            if (!m_fields->currentItem()) {
                Prompt::current().information(QStringLiteral("请先在“单据明细”中选择要合计的字段"));
                return;
            }
            const QString f = m_fields->currentItem()->data(Qt::UserRole).toString();
            // The brackets are stripped from the field's placeholder and wrapped in SUM:
            // [单据明细."je"] becomes [SUM(单据明细."je")].
            ph = QStringLiteral("[SUM(") + f.mid(1, f.size() - 2) + QStringLiteral(")]");
        }
        insertPlaceholder(ph);
    };
    for (QListWidget* l : {m_vars, m_fields, m_system})
        connect(l, &QListWidget::itemDoubleClicked, this, insertFrom);
    return namesBox;
}

BandKind TfrmReportDesigner::currentBand() const { return BandKind(m_band->currentData().toInt()); }

void TfrmReportDesigner::setCurrentBand(BandKind kind) { m_band->setCurrentIndex(m_band->findData(int(kind))); }

// Returns the scene y of the top of a band's content: the top margin, then for each earlier band
// its title strip and height, then its own strip. With a 10 mm top margin and a 20 mm first band,
// the first band starts at 37.8 + 18 = 55.8 and the second at 55.8 + 75.6 + 18 = 149.4. A kind the
// template lacks gets the bottom of the last band.
double TfrmReportDesigner::bandTop(BandKind kind) const
{
    double y = m_doc->tpl().page.top * K;
    for (const ReportBand& b : m_doc->tpl().bands) {
        y += LabelH;
        if (b.kind == kind)
            return y;
        y += b.height * K;
    }
    return y;
}

// The canvas page is as tall as the stacked bands with their strips plus the top and bottom
// margins, not the paper height; the paper height appears only in the status line.
void TfrmReportDesigner::rebuild()
{
    m_updating = true;
    m_scene->clear();
    const ReportTemplate& t = m_doc->tpl();
    const ReportPage& pg = t.page;
    const double left = pg.left * K, width = pg.pageWidth() * K, body = pg.bodyWidth() * K;
    double total = pg.top * K;
    for (const ReportBand& b : t.bands)
        total += LabelH + b.height * K;
    // The 120 pixel minimum keeps a template with no bands visible as a page.
    total = std::max(total + pg.bottom * K, 120.0);
    // The darker rectangle offset by 3 pixels is drawn first, so it shows as a shadow behind the
    // white page.
    m_scene->addRect(QRectF(3, 3, width, total), Qt::NoPen, QColor(0, 0, 0, 60));
    m_scene->addRect(QRectF(0, 0, width, total), QPen(QColor(0x70, 0x80, 0x94), 0), Qt::white);
    QPen margin(QColor(0xc8, 0xd2, 0xde), 0, Qt::DashLine);
    // The dashed lines mark the left and right margins, between which band objects are placed.
    m_scene->addLine(left, 0, left, total, margin);
    m_scene->addLine(left + body, 0, left + body, total, margin);

    QFont labelFont = font();
    labelFont.setPointSizeF(8.5);
    for (const ReportBand& b : t.bands) {
        const double top = bandTop(b.kind);
        m_scene->addRect(QRectF(0, top - LabelH, width, LabelH), Qt::NoPen, kStrip);
        QString label = BandTitle(b.kind);
        // The master data band names its dataset, or the lines dataset when it names none.
        if (b.kind == BandKind::MasterData)
            label += QStringLiteral("：") + (b.dataset.isEmpty() ? LinesDataset() : b.dataset);
        label += QStringLiteral("  (%1 毫米)").arg(b.height, 0, 'f', 1);
        auto* text = m_scene->addSimpleText(label, labelFont);
        text->setBrush(QColor(0x2c, 0x3e, 0x55));
        text->setPos(6, top - LabelH + 2);
        m_scene->addLine(0, top + b.height * K, width, top + b.height * K, QPen(QColor(0xa9, 0xb9, 0xcc), 0, Qt::DotLine));
        for (int i = 0; i < b.objects.size(); ++i) {
            const ReportObject& o = b.objects[i];
            auto* item = new DesignItem(this, ObjectRef{b.kind, i}, o, t.baseDir);
            item->setPos(left + o.rect.left() * K, top + o.rect.top() * K);
            m_scene->addItem(item);
            // The new item that matches m_selected is selected again, so the selection survives
            // the rebuild.
            if (ObjectRef{b.kind, i} == m_selected) {
                item->setSelected(true);
                item->setZValue(1); // its handle stays reachable over its neighbours
            }
        }
    }
    m_scene->setSceneRect(QRectF(-20, -20, width + 40, total + 40));
    // The title is first cut at the '*', so repeated rebuilds never add more than one marker.
    const QString title = windowTitle().section(u'*', 0, 0).trimmed();
    setWindowTitle(m_doc->isModified() ? title + QStringLiteral(" *") : title);
    // m_updating is reset before showProperties, which saves the flag and restores it itself.
    m_updating = false;
    showProperties();
}

// Called by a DesignItem on a press and after an object is added. setCurrentBand may itself
// refresh the properties through the combo's signal. m_updating keeps the selectionChanged handler
// from clearing m_selected while items are deselected in the loop.
void TfrmReportDesigner::select(const ObjectRef& ref)
{
    m_selected = ref;
    if (ref.isValid())
        setCurrentBand(ref.band);
    m_updating = true;
    for (QGraphicsItem* it : m_scene->items()) {
        if (auto* d = dynamic_cast<DesignItem*>(it)) {
            d->setSelected(d->ref() == ref);
            d->setZValue(d->ref() == ref ? 1 : 0);
        }
    }
    m_updating = false;
    showProperties();
}

void TfrmReportDesigner::showProperties()
{
    // The caller's flag is restored at the end, so a call made inside another guarded stretch
    // leaves it set.
    const bool was = m_updating;
    m_updating = true;
    const ReportBand* band = m_doc->tpl().band(currentBand());
    m_bandHeight->setValue(band ? band->height : 0);
    m_bandStretch->setChecked(band && band->stretch);
    // Only the master data, report title and summary bands offer stretching; for the other bands
    // the box is shown but disabled.
    m_bandStretch->setEnabled(currentBand() == BandKind::MasterData || currentBand() == BandKind::ReportTitle || currentBand() == BandKind::Summary);

    const ReportObject* o = m_doc->object(m_selected);
    const bool isText = o && o->kind == ObjectKind::Text;
    for (QWidget* w : std::initializer_list<QWidget*>{m_text, m_fontFamily, m_fontSize, m_bold, m_italic, m_underline, m_wrap, m_align, m_valign, m_format})
        w->setEnabled(isText);
    for (QWidget* w : std::initializer_list<QWidget*>{m_frameL, m_frameT, m_frameR, m_frameB})
        w->setEnabled(o && o->kind == ObjectKind::Text);
    for (QWidget* w : std::initializer_list<QWidget*>{m_x, m_y, m_w, m_h})
        w->setEnabled(o != nullptr);
    m_delete->setEnabled(o != nullptr);
    if (o) {
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        m_fontFamily->setCurrentText(o->font.family);
        m_fontSize->setValue(o->font.size);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        m_underline->setChecked(o->font.underline);
        m_wrap->setChecked(o->wordWrap);
        // The stored alignment is split with Qt's masks into a horizontal and a vertical part,
        // each looked up in its own combo by data.
        m_align->setCurrentIndex(m_align->findData(o->align & Qt::AlignHorizontal_Mask));
        m_valign->setCurrentIndex(m_valign->findData(o->align & Qt::AlignVertical_Mask));
        m_format->setCurrentText(o->format);
        m_frameL->setChecked(o->frame & FrameLeft);
        m_frameT->setChecked(o->frame & FrameTop);
        m_frameR->setChecked(o->frame & FrameRight);
        m_frameB->setChecked(o->frame & FrameBottom);
        m_x->setValue(o->rect.x());
        m_y->setValue(o->rect.y());
        m_w->setValue(o->rect.width());
        m_h->setValue(o->rect.height());
        // With an object selected, the status line shows its band and its geometry in millimetres;
        // otherwise it shows the paper, orientation and template path.
        m_status->setText(QStringLiteral("区域：%1    左 %2  上 %3  宽 %4  高 %5（毫米）")
                              .arg(BandTitle(m_selected.band))
                              .arg(o->rect.x(), 0, 'f', 1)
                              .arg(o->rect.y(), 0, 'f', 1)
                              .arg(o->rect.width(), 0, 'f', 1)
                              .arg(o->rect.height(), 0, 'f', 1));
    } else {
        if (!m_text->toPlainText().isEmpty())
            m_text->clear();
        const ReportPage& p = m_doc->tpl().page;
        m_status->setText(QStringLiteral("纸张：%1  %2 × %3 毫米  %4    %5")
                              .arg(p.paper)
                              .arg(p.pageWidth(), 0, 'f', 1)
                              .arg(p.pageHeight(), 0, 'f', 1)
                              .arg(p.landscape ? QStringLiteral("横向") : QStringLiteral("纵向"))
                              .arg(m_doc->path()));
    }
    m_updating = was;
}

// The object is copied first because each setter changes the document while o is still in use.
// Every text property is written on any control's change; an empty font family keeps the old
// family, and objects that are not text are left as they are.
void TfrmReportDesigner::applyProperties()
{
    if (m_updating || !m_doc->object(m_selected))
        return;
    const ObjectRef ref = m_selected;
    const ReportObject o = *m_doc->object(ref);
    if (o.kind == ObjectKind::Text) {
        ReportFont f = o.font;
        if (!m_fontFamily->currentText().trimmed().isEmpty())
            f.family = m_fontFamily->currentText().trimmed();
        f.size = m_fontSize->value();
        f.bold = m_bold->isChecked();
        f.italic = m_italic->isChecked();
        f.underline = m_underline->isChecked();
        m_doc->setFont(ref, f);
        m_doc->setWordWrap(ref, m_wrap->isChecked());
        m_doc->setAlign(ref, m_align->currentData().toInt() | m_valign->currentData().toInt());
        m_doc->setFormat(ref, m_format->currentText().trimmed());
        m_doc->setFrame(ref, (m_frameL->isChecked() ? FrameLeft : 0) | (m_frameT->isChecked() ? FrameTop : 0)
                                 | (m_frameR->isChecked() ? FrameRight : 0) | (m_frameB->isChecked() ? FrameBottom : 0));
    }
}

// Turns a finished drag into millimetres and hands it to the document. The object goes to the
// first band whose content bottom lies below its top edge, or to the last band if it lies below
// all of them. The top is taken with min because a line drawn upward has a negative height.
void TfrmReportDesigner::itemReleased(DesignItem* item, const QRectF& sceneRect)
{
    const ObjectRef ref = item->ref();
    const ReportTemplate& t = m_doc->tpl();
    if (t.bands.isEmpty())
        return;
    // the band under the object's top edge takes it
    const double top = std::min(sceneRect.top(), sceneRect.top() + sceneRect.height());
    BandKind target = t.bands.last().kind;
    for (const ReportBand& b : t.bands) {
        if (top < bandTop(b.kind) + b.height * K) {
            target = b.kind;
            break;
        }
    }
    const double left = t.page.left * K;
    // to a tenth of a millimetre, as the property boxes show it
    auto tenth = [](double v) { return std::round(v * 10) / 10; };
    // Positions are measured from the left margin and the target band's top. For example, with a
    // 10 mm left margin, a scene x of 113.4 gives (113.4 − 37.8) / 3.78 = 20.0 mm.
    const QRectF mm(tenth((sceneRect.left() - left) / K), tenth((sceneRect.top() - bandTop(target)) / K), tenth(sceneRect.width() / K),
                    tenth(sceneRect.height() / K));
    const ObjectRef now = m_doc->moveToBand(ref, target, mm);
    // moveToBand returns the object's reference after the move, since its band and index change
    // when it lands in another band.
    m_selected = now;
    // the item that called may not be deleted under its own feet: redraw later
    QTimer::singleShot(0, this, &TfrmReportDesigner::rebuild);
}

// A selected text object gets the placeholder at the editor's cursor, and the editor's textChanged
// signal writes it into the document. Otherwise a new 40 × 6 mm text object is added, and a
// missing band is first called into use at 10 mm.
void TfrmReportDesigner::insertPlaceholder(const QString& placeholder)
{
    const ReportObject* o = m_doc->object(m_selected);
    if (o && o->kind == ObjectKind::Text) {
        m_text->insertPlainText(placeholder);
        return;
    }
    ReportObject n;
    n.kind = ObjectKind::Text;
    n.text = placeholder;
    n.rect = QRectF(2, 1, 40, 6);
    if (!m_doc->tpl().band(currentBand()))
        m_doc->setBandHeight(currentBand(), 10);
    select(m_doc->addObject(currentBand(), n));
}

void TfrmReportDesigner::addObject(ObjectKind kind)
{
    ReportObject n;
    n.kind = kind;
    switch (kind) {
    case ObjectKind::Text:
        n.text = QStringLiteral("文本");
        n.rect = QRectF(2, 1, 30, 6);
        break;
    case ObjectKind::Line:
        // Built from two points at the same height, the line has a height of 0 and a width of 60
        // mm.
        n.rect = QRectF(QPointF(0, 1), QPointF(60, 1));
        n.lineWidth = 0.3;
        break;
    case ObjectKind::Rect:
        n.rect = QRectF(2, 1, 40, 15);
        break;
    case ObjectKind::Picture: {
        const QString file = Prompt::current().chooseFile(
            {.caption = QStringLiteral("选择图片"), .filters = QStringLiteral("图片文件(*.png *.jpg *.jpeg *.bmp)")});
        if (file.isEmpty())
            return;
        QFile f(file);
        QImageReader reader(file);
        const QSize s = reader.size();
        // The file size is checked and reader.size() is read from the image header, so an
        // oversized file is refused before anything is read into memory.
        if (f.size() > 4 * 1024 * 1024 || !s.isValid() || s.width() > 4000 || s.height() > 4000 || !f.open(QIODevice::ReadOnly)) {
            Prompt::current().error(QStringLiteral("图片无法读取或过大（最大 4000×4000 像素、4MB）"));
            return;
        }
        // the picture is kept in the template itself, so the template needs no other file
        n.pictureData = f.readAll();
        // The width is fixed at 30 mm and the height keeps the aspect ratio: an 800 × 600 image
        // gives 22.5 mm. max(1, …) avoids a division by zero.
        n.rect = QRectF(2, 1, 30, 30.0 * s.height() / std::max(1, s.width()));
        break;
    }
    }
    // A missing band is called into use at least 2 mm taller than the new object's bottom: a
    // picture ending at 23.5 mm gives a band of 25.5 mm, and short objects get 10 mm.
    if (!m_doc->tpl().band(currentBand()))
        m_doc->setBandHeight(currentBand(), std::max(10.0, n.rect.bottom() + 2));
    select(m_doc->addObject(currentBand(), n));
}

// A modal dialog on a copy of the page. The widgets belong to dlg through its layout and go with
// it, and the document changes only on OK, through a single setPage.
void TfrmReportDesigner::pageSetup()
{
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("页面设置"));
    ReportPage p = m_doc->tpl().page;
    auto* paper = new QComboBox;
    for (const PaperSize& s : Papers())
        paper->addItem(QStringLiteral("%1 (%2×%3)").arg(s.name).arg(s.width).arg(s.height), s.name);
    paper->addItem(QStringLiteral("自定义"), QStringLiteral("Custom"));
    auto spin = [](double v, double lo, double hi) {
        auto* s = new QDoubleSpinBox;
        s->setRange(lo, hi);
        s->setDecimals(1);
        s->setSuffix(QStringLiteral(" 毫米"));
        s->setValue(v);
        return s;
    };
    auto* w = spin(p.width, 20, 2000);
    auto* h = spin(p.height, 20, 2000);
    auto* orient = new QComboBox;
    orient->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    orient->setCurrentIndex(p.landscape ? 1 : 0);
    auto* ml = spin(p.left, 0, 500);
    auto* mt = spin(p.top, 0, 500);
    auto* mr = spin(p.right, 0, 500);
    auto* mb = spin(p.bottom, 0, 500);
    const int at = paper->findData(p.paper);
    // A paper name not in Papers() selects the last entry, "Custom", so the stored width and
    // height are kept as they are.
    paper->setCurrentIndex(at < 0 ? paper->count() - 1 : at);
    // Picking a known paper fills in its width and height; picking "Custom" matches no entry and
    // leaves both boxes untouched.
    QObject::connect(paper, &QComboBox::currentIndexChanged, &dlg, [paper, w, h] {
        for (const PaperSize& s : Papers())
            if (s.name == paper->currentData().toString()) {
                w->setValue(s.width);
                h->setValue(s.height);
            }
    });
    auto* form = new QFormLayout(&dlg);
    form->addRow(QStringLiteral("纸张"), paper);
    form->addRow(QStringLiteral("宽度"), w);
    form->addRow(QStringLiteral("高度"), h);
    form->addRow(QStringLiteral("方向"), orient);
    form->addRow(QStringLiteral("左边距"), ml);
    form->addRow(QStringLiteral("上边距"), mt);
    form->addRow(QStringLiteral("右边距"), mr);
    form->addRow(QStringLiteral("下边距"), mb);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return;
    p.paper = paper->currentData().toString();
    p.width = w->value();
    p.height = h->value();
    p.landscape = orient->currentIndex() == 1;
    p.left = ml->value();
    p.top = mt->value();
    p.right = mr->value();
    p.bottom = mb->value();
    m_doc->setPage(p);
}

// Renders the template as it stands, saved or not, with the sample data for the document's
// caption.
void TfrmReportDesigner::previewSample()
{
    ReportData data = SampleData(m_doc->caption());
    ShowPrintPreview(RenderReport(m_doc->tpl(), data), this);
}

// Returns whether the dialog may close: it may when nothing is modified, when saving is declined,
// or when the save succeeds. It returns false only when the save fails, after the error has been
// shown.
bool TfrmReportDesigner::saveIfWanted()
{
    if (!m_doc->isModified())
        return true;
    if (!Prompt::current().question(QStringLiteral("模板已修改，保存吗？")))
        return true;
    QString error;
    if (m_doc->save(&error))
        return true;
    Prompt::current().error(error);
    return false;
}

// m_closing ensures the save question is asked once, whether the dialog closes through the
// window's close button, the quit action or Escape, each of which may lead to the other path.
void TfrmReportDesigner::closeEvent(QCloseEvent* e)
{
    if (!m_closing && !saveIfWanted()) {
        e->ignore();
        return;
    }
    m_closing = true;
    QDialog::closeEvent(e);
}

void TfrmReportDesigner::reject()
{
    if (!m_closing && !saveIfWanted())
        return;
    m_closing = true;
    QDialog::reject();
}

} // namespace zova::print
