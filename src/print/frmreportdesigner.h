#pragma once

#include "print/templatedocument.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QGroupBox;
class QTabWidget;
class QToolBar;
class QPlainTextEdit;
class QAction;

namespace zova::print {

class DesignItem;

/// The template designer: the page with its bands, objects moved and sized with the mouse, the
/// selected object's text, font and frame on the right, and the variables and fields to insert.
class TfrmReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit TfrmReportDesigner(TemplateDocument* doc, QWidget* parent = nullptr);
    ~TfrmReportDesigner() override;

    TemplateDocument* document() const { return m_doc; }
    ObjectRef selected() const { return m_selected; }
    void select(const ObjectRef& ref);
    QGraphicsView* view() const { return m_view; }
    /// The band new objects go to.
    BandKind currentBand() const;
    void setCurrentBand(BandKind kind);

    /// The toolbar's actions, for the keyboard and for tests.
    QAction* actionSave() const { return m_save; }
    QAction* actionAddText() const { return m_addText; }
    QAction* actionAddLine() const { return m_addLine; }
    QAction* actionDelete() const { return m_delete; }

    /// Inserts a placeholder: into the selected text object's text, or as a new object.
    void insertPlaceholder(const QString& placeholder);
    /// Called by an item when the mouse let go of it: its new rectangle in scene pixels.
    void itemReleased(DesignItem* item, const QRectF& sceneRect);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    /// The parts the window is built of, each with the connections of its controls.
    QToolBar* buildToolBar();
    void buildCanvas();
    QGroupBox* buildBandBox();
    QGroupBox* buildPropertyBox();
    QGroupBox* buildNamesBox();

    void rebuild();
    void showProperties();
    void applyProperties();
    void addObject(ObjectKind kind);
    void pageSetup();
    void previewSample();
    bool saveIfWanted();
    double bandTop(BandKind kind) const;

    TemplateDocument* m_doc;
    ObjectRef m_selected;
    bool m_updating = false;
    bool m_closing = false;

    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QAction *m_save, *m_addText, *m_addField, *m_addLine, *m_addRect, *m_addPicture, *m_delete;
    QComboBox* m_band;
    QDoubleSpinBox* m_bandHeight;
    QCheckBox* m_bandStretch;
    QPlainTextEdit* m_text;
    QComboBox* m_fontFamily;
    QDoubleSpinBox* m_fontSize;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_wrap;
    QComboBox* m_align;
    QComboBox* m_valign;
    QComboBox* m_format;
    QCheckBox *m_frameL, *m_frameT, *m_frameR, *m_frameB;
    QDoubleSpinBox *m_x, *m_y, *m_w, *m_h;
    QTabWidget* m_names;
    QListWidget *m_vars, *m_fields, *m_system;
    QLabel* m_status;
};

} // namespace zova::print
