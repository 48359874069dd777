#pragma once

#include "canvas/Drawing.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QVariant>

#include <memory>
#include <vector>

// The canvas component: paints a Drawing and turns input into notifications.
//
// Every operation acts on the drawing's current object unless it says
// otherwise. Mouse coordinates in the notifications are twips
// (pixels x twips per pixel); ObjectAtPoint and DrawingOf take widget pixels.
//
// Mouse: a press on an object selects it (Ctrl+press toggles it; a press on an
// already selected object keeps the selection); a press on empty canvas clears
// the selection and a drag from there selects by rubber band; a drag from an
// object moves every selected object. The selection is updated before
// MouseDown; every release raises MouseUp and then Click, after a drag too.
// Ctrl+wheel zooms about the pointer; the plain wheel raises MouseWheel.
//
// The widget shows a drawing of its own unless setDrawing gives it another.
// It watches the drawing it shows (as its DrawingObserver) and repaints what
// each change touches, whether the change came through the widget or was
// made on the drawing directly.
class Plotwell : public QAbstractScrollArea, private DrawingObserver
{
    Q_OBJECT
    Q_PROPERTY(int CurrentHandle READ CurrentHandle WRITE setCurrentHandle)
    Q_PROPERTY(int CurrentIndex READ CurrentIndex WRITE setCurrentIndex)
    Q_PROPERTY(bool Selected READ Selected WRITE setSelected)
    Q_PROPERTY(int Layer READ Layer WRITE setLayer)
    Q_PROPERTY(int ObjectKind READ ObjectKind)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QColor FillColour READ FillColour WRITE setFillColour)
    Q_PROPERTY(QColor TextColour READ TextColour WRITE setTextColour)
    Q_PROPERTY(int StyleA READ StyleA WRITE setStyleA)
    Q_PROPERTY(int StyleB READ StyleB WRITE setStyleB)
    Q_PROPERTY(int StyleC READ StyleC WRITE setStyleC)
    Q_PROPERTY(int Action READ Action WRITE setAction)
    Q_PROPERTY(int Mode READ Mode WRITE setMode)
    Q_PROPERTY(int ViewMode READ ViewMode WRITE setViewMode)
    Q_PROPERTY(int ViewWidth READ ViewWidth WRITE setViewWidth)
    Q_PROPERTY(int ViewHeight READ ViewHeight WRITE setViewHeight)
    Q_PROPERTY(int BaseWidth READ BaseWidth WRITE setBaseWidth)
    Q_PROPERTY(int BaseHeight READ BaseHeight WRITE setBaseHeight)
    Q_PROPERTY(int ScrollX READ ScrollX WRITE setScrollX)
    Q_PROPERTY(int ScrollY READ ScrollY WRITE setScrollY)
    Q_PROPERTY(int OriginX READ OriginX WRITE setOriginX)
    Q_PROPERTY(int OriginY READ OriginY WRITE setOriginY)
    Q_PROPERTY(int ExtentX READ ExtentX WRITE setExtentX)
    Q_PROPERTY(int ExtentY READ ExtentY WRITE setExtentY)
    Q_PROPERTY(bool PassFlag READ PassFlag WRITE setPassFlag)
    Q_PROPERTY(int AdjustSetting READ AdjustSetting WRITE setAdjustSetting)
    Q_PROPERTY(bool SearchFlag READ SearchFlag WRITE setSearchFlag)
    Q_PROPERTY(bool ZoomFlag READ ZoomFlag WRITE setZoomFlag)
    Q_PROPERTY(bool ViewFlag READ ViewFlag WRITE setViewFlag)
    Q_PROPERTY(bool PointerInput READ PointerInput WRITE setPointerInput)
    Q_PROPERTY(int PointerShape READ PointerShape WRITE setPointerShape)
    Q_PROPERTY(int CanvasCommandLast READ CanvasCommandLast)

public:
    // Button codes of the mouse notifications.
    enum Button { LeftButton = 1, RightButton = 2, MiddleButton = 3 };
    // Shift bits of the notifications.
    enum ShiftBit { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

    explicit Plotwell(QWidget *parent = nullptr);
    ~Plotwell() override;

    // The drawing shown. Changes go through the widget's operations, or
    // straight to a drawing given with setDrawing.
    const Drawing &drawing() const { return *m_drawing; }
    // Shows `drawing` (not owned) from now on, and every operation of the
    // widget acts on it; nullptr shows the widget's own drawing again. The
    // widget becomes the drawing's observer, taking the place of any other,
    // until it shows another drawing; a drawing destroyed while shown is
    // replaced by the widget's own, empty one.
    void setDrawing(Drawing *drawing);

    // Twips per pixel used for the notifications' X and Y (set by the window
    // from the platform layer; 15 at 96 dpi).
    void setTwipsPerPixel(double x, double y);

    // --- per-object properties (current object) ---------------------------
    int CurrentHandle() const;
    void setCurrentHandle(int h);
    int CurrentIndex() const;
    void setCurrentIndex(int i);
    bool Selected() const;
    void setSelected(bool on);
    int Layer() const;
    void setLayer(int layer);
    int ObjectKind() const;
    QString Caption() const;
    void setCaption(const QString &caption);
    QColor FillColour() const;
    void setFillColour(const QColor &c);
    QColor TextColour() const;
    void setTextColour(const QColor &c);
    int StyleA() const;
    void setStyleA(int v);
    int StyleB() const;
    void setStyleB(int v);
    int StyleC() const;
    void setStyleC(int v);

    // Action 10: the selected object becomes current (the first selected in
    // creation order when several are). 13 and 14 are stored only.
    int Action() const { return m_action; }
    void setAction(int a);

    // --- view ---------------------------------------------------------------
    int ViewMode() const;
    void setViewMode(int mode);     // 1: twice the base scale about the last press point
    int ViewWidth() const;
    void setViewWidth(int w);
    int ViewHeight() const;
    void setViewHeight(int h);
    int BaseWidth() const;
    void setBaseWidth(int w);
    int BaseHeight() const;
    void setBaseHeight(int h);
    int ScrollX() const;
    void setScrollX(int x);
    int ScrollY() const;
    void setScrollY(int y);
    int OriginX() const;
    void setOriginX(int x);
    int OriginY() const;
    void setOriginY(int y);
    int ExtentX() const;
    void setExtentX(int x);
    int ExtentY() const;
    void setExtentY(int y);

    // --- settings that are stored and readable, with no effect relied on ---
    int Mode() const { return m_mode; }
    void setMode(int m) { m_mode = m; }
    bool PassFlag() const { return m_passFlag; }
    void setPassFlag(bool on) { m_passFlag = on; }
    int AdjustSetting() const { return m_adjustSetting; }
    void setAdjustSetting(int v) { m_adjustSetting = v; }
    bool SearchFlag() const { return m_searchFlag; }
    void setSearchFlag(bool on) { m_searchFlag = on; }
    bool ZoomFlag() const { return m_zoomFlag; }
    void setZoomFlag(bool on) { m_zoomFlag = on; }
    bool ViewFlag() const { return m_viewFlag; }
    void setViewFlag(bool on) { m_viewFlag = on; }
    bool PointerInput() const { return m_pointerInput; }
    void setPointerInput(bool on) { m_pointerInput = on; }
    int PointerShape() const { return m_pointerShape; }
    void setPointerShape(int shape);   // 0 arrow, 100 pointing hand
    int CanvasCommandLast() const { return m_lastCommand; }

    // --- operations ---------------------------------------------------------
    Q_INVOKABLE int Count(int which) const;    // 1: objects, 2: selected objects
    Q_INVOKABLE QString Attribute(const QString &key) const;
    Q_INVOKABLE void SetAttribute(const QString &key, const QVariant &value);
    Q_INVOKABLE int AddObject(int kind, int x1, int y1, int x2, int y2);
    Q_INVOKABLE void SetBounds(int x1, int y1, int x2, int y2, int option = 0);
    void GetBounds(int &x1, int &y1, int &x2, int &y2, int option = 0) const;
    Q_INVOKABLE QRect Bounds() const;
    Q_INVOKABLE void MoveBy(int dx, int dy, int option = 0);
    Q_INVOKABLE void DeleteObject(int handle);
    Q_INVOKABLE int FindObject(const QString &key, const QString &text, int option);
    Q_INVOKABLE int ObjectAtPoint(int px, int py, int option = 0);
    Q_INVOKABLE int AreaTaken(int x1, int y1, int x2, int y2, int option = 8192) const;
    Q_INVOKABLE bool LoadDrawing(const QString &file);
    Q_INVOKABLE bool SaveDrawing(const QString &file);
    Q_INVOKABLE QString LastError() const { return m_lastError; }
    Q_INVOKABLE bool ImportPicture(const QString &path, int a = 1, int b = 0);
    Q_INVOKABLE void Refresh();
    // 5: undo the drag that just ended (the dragged objects go back to where
    // the press found them). Other commands are stored only.
    Q_INVOKABLE void CanvasCommand(int command);

    Q_INVOKABLE QPoint PixelOf(int x, int y) const;      // drawing units -> widget pixels
    Q_INVOKABLE QPoint DrawingOf(int px, int py) const;  // widget pixels -> drawing units
    // The rectangle an object takes on screen, in widget pixels: its own
    // rectangle, grown right and down so that its caption fits.
    Q_INVOKABLE QRect DrawnRectOf(int handle) const;

signals:
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void Click();
    void DblClick();
    void KeyUp(int KeyCode, int Shift);   // KeyCode: Windows virtual-key code (Delete = 46)
    void FileDrop(double X, double Y, const QString &FileName, int FileIndex);   // FileIndex counts the dropped local files from 0
    void MouseWheel(int Button, int Shift, int Delta, double X, double Y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Impl;
    friend struct Impl;

    int currentObjectIndex() const;          // 0-based, -1 when the current handle names nothing

    // DrawingObserver: every change of the shown drawing schedules the
    // repaints it needs here, and keeps the caches in step with the objects.
    void objectAboutToChange(int index, Drawing::Changes what) override;
    void objectChanged(int index, Drawing::Changes what) override;
    void objectsChanged(Drawing::Changes what) override;
    void objectAdded(int index) override;
    void objectAboutToBeRemoved(int index) override;
    void drawingReset() override;
    void drawingAboutToBeDestroyed() override;

    // Schedule repaints: of what an object covers now, of a pixel rectangle,
    // of the whole viewport.
    void touchObject(int index);
    void touchRect(const QRect &r);
    void touchAll();
    void syncScrollBars();
    // Sets the zoomed picture size and scrolls so that the drawing point under
    // `anchor` (viewport pixels) stays there.
    void zoomAbout(const QPointF &anchor, int viewWidth, int viewHeight);
    void selectBand(const QRect &band);
    void dragTo(const QPoint &pos);
    void forgetGesture();
    // Keys never scroll the canvas by themselves: the window decides what
    // they do from KeyUp.
    void keyPressEvent(QKeyEvent *event) override;

    // Widget-side state (drag, rubber band, caches) lives in the .cpp files.
    Drawing m_ownDrawing;
    Drawing *m_drawing = &m_ownDrawing;   // the one shown; never null
    double m_twipsX = 15.0;
    double m_twipsY = 15.0;
    int m_action = 0;
    int m_mode = 0;
    bool m_passFlag = false;
    int m_adjustSetting = 0;
    bool m_searchFlag = false;
    bool m_zoomFlag = false;
    bool m_viewFlag = false;
    bool m_pointerInput = false;
    int m_pointerShape = 0;
    int m_lastCommand = 0;
    QString m_lastError;
    std::unique_ptr<Impl> d;
};
