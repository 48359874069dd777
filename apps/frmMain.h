#pragma once

#include "canvas/Drawing.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class Plan;
class Platform;
namespace BoxTotals {
class Memo;
}
class Plotwell;
class Form1;
struct ListingContext;
class QBoxLayout;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QFrame;
class QIODevice;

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

    // The plan shown on the canvas, with the operations the handlers share.
    Plan &plan() { return *m_plan; }

    // --- members shared by the handlers --------------------------------------
    QString Objectproperties;       // working copy of the object type table
    QString Boxes;                  // working copy of the box list
    qint32 starthandle = 0;         // handle of the start object
    qint32 currentBoxIndex = 0;     // index of the current box in locationcombo1
    qint32 insertX = 0;             // where new items are drawn
    qint32 insertY = 0;
    QStringList pendingMoves;       // handles (decimal text) waiting to be moved

    // Reader: which file is shown.
    qint32 flaggy = 0;              // 0 while the plan file is shown, 1 once a backup is
    qint32 saveid = 0;              // number of the backup to show
    qint32 savetop = 0;             // the plan's save count at start-up: the newest backup

    // Writes one attribute of the single selected object; nothing when none
    // or several objects are selected.
    void writeSelectedAttribute(const QString &key, const QString &value);
    // Text colour of the current object from its "Colour": white below 7,
    // black otherwise.
    void applyTextContrast();
    // Scrolls the unzoomed view so that (Left, Top) lies at the canvas's
    // top-left corner. Right and Bottom are accepted and ignored.
    void ZoomIn(int Left, int Top, int Right, int Bottom);
    // The box name that shortcut button `index` shows.
    QString shortcutCaption(int index) const;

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

    // Pop-up list over the canvas's top-right corner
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
    QToolButton *Picture3 = nullptr;               // logo; prints the plan in the editor

    // Box shortcut buttons
    std::array<QToolButton *, 45> Shortcut{};

    // Reader navigation
    QPushButton *Command4 = nullptr;               // "Back"
    QPushButton *Command5 = nullptr;               // "Forward"
    QPushButton *filefinder = nullptr;             // "Start"
    QLabel *Label8 = nullptr;                      // when the shown file was saved

    // Exports
    QPushButton *btnexport = nullptr;              // items to a CSV file (editor)
    QPushButton *btnsheets = nullptr;              // contents sheets as PDF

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
    // Writes the type table the editor reports into the start object and the
    // type list, and shows this window again.
    void storeTypeTable(const QStringList &entries);

    // Boxes, items, colours, shortcuts
    void newlocation_Click();
    void newitem_Click();
    void colour_Click(int index);
    void Shortcut_Click(int Index);
    void Picture1_Click();

    // Save and quit
    void SaveChanges_Click();
    void btnquit_Click();

    // Reader navigation through the backups
    void Command4_Click();          // "Back"
    void Command5_Click();          // "Forward"
    void filefinder_Click();        // "Start": the view reset

    // Linked files and folders, dropped files, the wheel through the boxes
    void Plotpad_DblClick();
    void Plotpad_FileDrop(double X, double Y, const QString &FileName, int FileIndex);
    void Plotpad_MouseWheel(int Button, int Shift, int Delta, double X, double Y);

    // Search
    void btnsearch_Click();
    // A double-click on a result line: the object it tells of, selected and shown
    void List1_DblClick(QListWidgetItem *item);

    // Exports and printing
    void Picture3_Click();          // the logo: prints the plan (editor)
    void btnexport_Click();         // every item to a CSV file the user picks (editor)
    void btnsheets_Click();         // contents sheets to a PDF file the user picks

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void connectControls();

    // Start-up steps
    void fillMonthAdvancer();
    // Finds the backup folder; makes it when `create` and it is missing.
    bool findBackupFolder(bool create);
    void fillColourList();
    void showStartObject();         // box list and shortcut buttons from the start object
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
    // Refuses a name change that would take the start object's name "Start"
    // or rename the start object: says why and puts the field back.
    bool refuseStartName(QLineEdit *field);
    void modeGuard();
    void enableSummaryFields(bool enable);
    QStringList typeTableLines() const;
    void fillTypeLabels(int firstLine, const QStringList &lines);
    void clearTypeLabels();
    void applyColourRule(qint32 object, const QString &colourText);
    void spreadPanelColours();
    void updateRowCovers();
    void showPendingList();
    void hidePopups();
    void stackingRefresh();

    // Reader
    qint32 readSaveId() const;                  // the start object's save count, 0 when unreadable
    QString backupPath(qint32 number) const;
    bool stepToBackup(qint32 number);           // false (and nothing changed) when it cannot be shown
    void reloadBackup();
    void showTitle();
    QString m_reloadError;                      // why the last reload failed, empty when it did not

    // Exports, printing and the status bar
    void buildStatusBar();
    void buildExportCommands(QBoxLayout *commands);
    ListingContext exportContext() const;
    // Writes a file the user picked through `write`, whole or not at all;
    // says why when it fails. Returns whether the file was written.
    bool writeChosenFile(const QString &path, const std::function<bool(QIODevice &, QString *)> &write);

    // Quit
    bool alarmDatesReadable();
    bool saveDocument();

    // The end of start-up: the first box current and in view
    void initialView();
    // Linked files and folders
    void openLinkedPath(const QString &path);
    bool makeItemFolder(const QString &name);
    void showLinkedPath(qint32 object, const QString &path);
    // The reader's view reset: base size, from the plan's top-left corner
    void resetView();

    // Alarms: the Alarm button, the month advancer, the alarm list
    void setAlarmDate();
    void advanceMonths();
    void showAlarmList();

    Edition m_edition;
    Platform &m_platform;
    Drawing m_document;             // made before the canvas that shows it
    std::unique_ptr<Plan> m_plan;
    std::unique_ptr<BoxTotals::Memo> m_boxTotals;   // what the last box-total walk read
    QString m_planFolder;
    QString m_backupFolderName = QStringLiteral("backups");
    bool m_documentLoaded = false;
    bool m_closeCommandRemoved = false;
    bool m_closing = false;
    qint64 m_lastBackupNumber = 0;  // highest backup number a quit of this session wrote
    QPointer<Form1> m_form1;
    QIcon m_normalPicture;          // the two shortcut-button pictures, loaded on first use
    QIcon m_currentPicture;
    bool m_fillingPanel = false;
    bool m_jumpingToResult = false; // a result line leads to its object: the list stays as it is    // a refresh is putting an object's own values into the fields

    // --- moving items: the pending-move list, the release, box totals, the move-in
public:
    void Plotpad_MouseUp(int Button, int Shift, double X, double Y);
    void locationcombo1_Click();      // the box chooser: sends every pending item into the box

private:
    void addPendingMove();            // the pressed item (zLabel7) joins the list
    void removePendingMove();         // the pressed item leaves it
    void updateBoxTotals();           // every box's "Value" from the items it holds
    void spreadReleaseColours();

    int m_wheelTravel = 0;          // wheel turn not yet worth a whole box step (fine-grained wheels)
    int m_dropY = 0;                // where the next file of the same drop goes, below the one before
};
