#pragma once

#include "canvas/Drawing.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>

class Platform;
class Plotwell;
class Form1;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QFrame;

// Which program the window belongs to: the editor writes the plan, the reader
// only browses it and its backups.
enum class Edition { Editor, Reader };

// The main window of both programs. Controls and members carry the names the
// programs use for them; each widget's objectName is the same name (arrays add
// "_" and the index: "Shortcut_7", "Label_3", "Command2_3"), so tests and tools
// find them.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    // Runs start-up: loads the plan from `planFolder` (the working directory
    // in the programs).
    frmMain(Edition edition, Platform &platform, const QString &planFolder, QWidget *parent = nullptr);
    ~frmMain() override;

    Edition edition() const { return m_edition; }
    bool reader() const { return m_edition == Edition::Reader; }
    // False when the plan file exists but could not be read; the user has been
    // told, and nothing will ever be written over that file.
    bool documentLoaded() const { return m_documentLoaded; }
    QString planFolder() const { return m_planFolder; }
    // The backup folder that start-up made or found, as an absolute path.
    QString backupFolder() const;

    // The plan's drawing, which the canvas (Plotpad) shows. Changes made on
    // it directly are shown like the canvas's own.
    Drawing &document() { return m_document; }
    const Drawing &document() const { return m_document; }

    // --- members shared by the handlers --------------------------------------
    QString Objectproperties;       // working copy of the object type table
    QString Boxes;                  // working copy of the box list
    qint32 starthandle = 0;         // handle of the start object
    qint32 currentBoxIndex = 0;     // index of the current box in locationcombo1
    qint32 insertX = 0;             // where new items are drawn
    qint32 insertY = 0;
    QStringList pendingMoves;       // handles (decimal text) waiting to be moved

    // Writes one attribute of the single selected object; nothing when none
    // or several objects are selected.
    void writeSelectedAttribute(const QString &key, const QString &value);
    // Text colour of the current object from its "Colour": white below 7,
    // black otherwise.
    void applyTextContrast();
    // Scrolls the unzoomed view so that (Left, Top) lies at the canvas's
    // top-left corner. Right and Bottom are accepted and ignored.
    void ZoomIn(int Left, int Top, int Right, int Bottom);

    // --- controls -------------------------------------------------------------
    // Canvas
    Plotwell *Plotpad = nullptr;

    // Property panel, top to bottom
    QLineEdit *textheader = nullptr;
    QLineEdit *txtType = nullptr;
    QLineEdit *txtName = nullptr;
    QComboBox *Combo1 = nullptr;
    QLineEdit *txtInfo = nullptr;
    std::array<QLineEdit *, 19> Text{};            // Text[1] .. Text[18]; Text[0] unused
    std::array<QLabel *, 16> Label{};              // field names of the object's type
    std::array<QPushButton *, 16> Command2{};      // covers over unused rows
    QLabel *Label7 = nullptr;                      // "Value" / "Total"
    QLineEdit *Value = nullptr;
    QComboBox *colour = nullptr;
    QLabel *colortext = nullptr;
    QPlainTextEdit *movehistory = nullptr;
    QPushButton *SaveChanges = nullptr;

    // Commands
    QPushButton *newlocation = nullptr;
    QPushButton *newitem = nullptr;
    QPushButton *newtype = nullptr;
    QPushButton *Alarm = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *btnquit = nullptr;
    QLineEdit *txttagname = nullptr;
    QPushButton *btnsearch = nullptr;
    QComboBox *Combo2 = nullptr;                   // month advancer
    QCalendarWidget *Calendar1 = nullptr;

    // Pop-up list over the canvas's top-left corner
    QFrame *Picture8 = nullptr;
    QLabel *Label19 = nullptr;
    QListWidget *List1 = nullptr;
    QFrame *Picture12 = nullptr;
    QComboBox *locationcombo1 = nullptr;           // box chooser, kept sorted

    // Status labels
    QLabel *zLabel1 = nullptr;                     // type under the pointer
    QLabel *zLabel7 = nullptr;                     // handle of the pressed object
    QLabel *zLabel8 = nullptr;                     // name under the pointer
    QLabel *zLabel9 = nullptr;                     // number of pending moves
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;

    // Pictures
    QToolButton *Picture1 = nullptr;               // restack
    QLabel *Picture3 = nullptr;                    // logo

    // Box shortcut buttons
    std::array<QToolButton *, 45> Shortcut{};

    // Reader navigation
    QPushButton *Command4 = nullptr;               // "Back"
    QPushButton *Command5 = nullptr;               // "Forward"
    QPushButton *filefinder = nullptr;             // "Start"
    QLabel *Label8 = nullptr;                      // when the shown file was saved

    // --- handlers -------------------------------------------------------------
    // Start-up
    void Form_Load();

    // Canvas notifications
    void Plotpad_Click();
    void Plotpad_MouseDown(int Button, int Shift, double X, double Y);
    void Plotpad_KeyUp(int KeyCode, int Shift);

    // Panel fields and type choice
    void Combo1_Click();
    void Text_Change(int n);          // Text1 .. Text18
    void Value_Change();
    void txtType_Change();
    void txtInfo_Change();
    void txtName_Change();
    void textheader_Change();

    // Object types
    void newtype_Click();
    Form1 *typeEditor() const;      // the open type editor, or null

    // Boxes, items, colours, shortcuts
    void newlocation_Click();
    void newitem_Click();
    void colour_Click(int index);
    void Shortcut_Click(int Index);
    void Picture1_Click();

    // Save and quit
    void SaveChanges_Click();
    void btnquit_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectControls();

    // Start-up steps
    void fillMonthAdvancer();
    bool ensureBackupFolder();
    void findStartObject();
    void createStartObject();
    void fillBoxList();
    void showDocumentError(const QString &path, const QString &reason);

    // Box list and shortcut buttons
    int addSortedBox(const QString &name);        // returns its index
    void relabelShortcuts();
    void setShortcutPicture(int index, bool current);
    bool findFreeBoxCorner(int &x, int &y);       // false when the plan has no room

    // Panel refresh pieces shared by press and click
    void preparePanelFields();
    QString selectedType();        // "Type" of the single selected object
    void modeGuard();
    void enableSummaryFields(bool enable);
    QStringList typeTableLines() const;
    void fillTypeLabels(int firstLine, const QStringList &lines);
    void clearTypeLabels();
    void applyColourRule(const QString &colourText);
    void spreadPanelColours();
    void updateRowCovers();
    void showPendingList();
    void hidePopups();
    void stackingRefresh();

    // Quit
    bool alarmDatesReadable();
    bool saveDocument();

    Edition m_edition;
    Platform &m_platform;
    Drawing m_document;             // made before the canvas that shows it
    QString m_planFolder;
    QString m_backupFolderName = QStringLiteral("backups");
    bool m_documentLoaded = false;
    bool m_closeCommandRemoved = false;
    bool m_closing = false;
    QPointer<Form1> m_form1;
    QIcon m_normalPicture;          // the two shortcut-button pictures, loaded on first use
    QIcon m_currentPicture;
    bool m_fillingPanel = false;    // a refresh is putting an object's own values into the fields
};
