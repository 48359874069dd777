#pragma once

// Driving frmMain the way a person does — the mouse on the canvas where the
// objects are drawn, list entries chosen from their open lists, fields
// retyped key by key — and reading back what the person sees and what the
// plan stores.

#include "support/PlanFixture.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class Drawing;
class Plotwell;
class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace WindowDriver {

// The plan's window, resized to `size` when one is given, shown and exposed.
frmMain &shownWindow(PlanFixture &plan, const QSize &size = QSize());

// --- the mouse on the canvas (Plotpad's viewport) ------------------------------------

// The centre of an object as the canvas draws it, in viewport pixels.
QPoint centreOf(frmMain &w, int handle);

void press(frmMain &w, const QPoint &at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton);
void release(frmMain &w, const QPoint &at, Qt::KeyboardModifiers modifiers = {},
             Qt::MouseButton button = Qt::LeftButton);
void click(frmMain &w, const QPoint &at, Qt::KeyboardModifiers modifiers = {}, Qt::MouseButton button = Qt::LeftButton);

// Clicks an object with the left button where it is drawn (with Ctrl when
// `modifiers` say so), scrolling it into view first when it lies outside.
void clickObject(frmMain &w, int handle, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A drag from `from` to `to` with the left button held, in four moves.
void drag(frmMain &w, const QPoint &from, const QPoint &to);

// Double-clicks an object where it is drawn, with the events a windowing
// system delivers: a press and a release, then a double-click in place of the
// second press, and its release.
void doubleClickObject(frmMain &w, int handle);

// Drops local files on the canvas as a file manager does: the drag enters,
// moves, and drops at `at` (viewport pixels) with the files as URLs.
void dropFiles(frmMain &w, const QStringList &paths, const QPoint &at = QPoint(300, 200));

// --- buttons, lists and fields ----------------------------------------------------------

// Clicks New Box and answers the name prompt.
void newBox(frmMain &w, PlanFixture &plan, const QString &answer);

// Opens the combo box's list and clicks entry `index`, scrolling the list to
// it first.
void chooseEntry(QComboBox *combo, int index);

// How retype() gets rid of the text that Ctrl+A has selected.
enum class OldText {
    Erased,     // Backspace: the field is empty before the first typed key
    TypedOver   // the first typed key replaces it
};

// Replaces a field's text by typing, one keystroke at a time.
void retype(QLineEdit *field, const QString &text, OldText old = OldText::Erased);

// --- what a person sees ------------------------------------------------------------------

QStringList comboEntries(const QComboBox *combo);
QStringList visibleShortcuts(frmMain &w);    // the box names the shown shortcut buttons carry
QStringList labelTexts(frmMain &w);          // the sixteen field names, Label[0] first

// Which covers are shown: "1" for a shown cover, "0" for a hidden one.
QString coverPattern(frmMain &w);

QColor baseOf(const QWidget *widget);         // its palette's background for text
QColor textColourOf(const QWidget *widget);

QImage shownPicture(const QToolButton *button);
// The shortcut button pictures as shipped with the programs.
QImage shippedNormal();
QImage shippedCurrent();

// --- what the plan stores ----------------------------------------------------------------

// An attribute ("Caption" for the caption) of an object, read without
// changing the current object; "<no object>" when no object has the handle.
QString attributeOf(frmMain &w, int handle, const QString &key);
QColor fillOf(frmMain &w, int handle);
QColor textOf(frmMain &w, int handle);

// Handles of all objects whose "Name" is `name`, in creation order. Leaves
// the last object current.
QList<int> objectsNamed(Plotwell *canvas, const QString &name);

// Everything stored on every object, one line per object, to show that
// something changed nothing.
QStringList snapshot(const Drawing &d);

} // namespace WindowDriver
