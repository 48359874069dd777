/*
 * Builds and wires the main window shared by the editor and the reader. The constructor creates
 * every control, points the canvas at the window's drawing, makes the Plan over that drawing and
 * the box-total memo, connects the signals, and only then runs start-up. The window has three
 * columns: the property panel in a fixed-width scroll area, the shortcut band above the canvas
 * host, and the command column. The reader edition hides and disables the editing commands and
 * shows the backup navigation. Each widget is created through small helpers that set its
 * objectName to the member's name.
 */
#include "frmMain.h"

#include "FlowLayout.h"
#include "PickList.h"
#include "canvas/Plotwell.h"
#include "plan/Schema.h"
#include "editing/Form1.h"
#include "plan/BoxTotals.h"
#include "plan/Plan.h"
#include "platform/DateText.h"
#include "platform/Platform.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A widget that keeps the pop-up list and the box chooser floating over the
// canvas's top-right corner while the canvas fills it: the top-left corner is
// where a box is brought into view, which the list must not hide. They keep
// clear of the canvas's vertical scroll bar.
class CanvasHost : public QWidget
{
public:
    using QWidget::QWidget;
    // Each may stay null; resizeEvent skips the null ones.
    QWidget *canvas = nullptr;
    QWidget *popup = nullptr;
    QWidget *chooserBack = nullptr;
    QWidget *chooser = nullptr;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (canvas)
            canvas->setGeometry(rect());
        // Right edge kept clear of the vertical scroll bar, plus 8 px. With width 1000 and a 16 px
        // bar: right 976, left 676, the list at (676, 8) 300×240, its backing at y 252, and the
        // chooser inset 6 px across and 4 px down inside that backing.
        const int right = width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 8;
        // On a host narrower than 300 px plus the bar and margin, the panels start at 0 and reach
        // past `right`.
        const int left = std::max(0, right - 300);
        if (popup)
            popup->setGeometry(left, 8, 300, 240);
        if (chooserBack)
            chooserBack->setGeometry(left, 252, 300, 36);
        if (chooser)
            chooser->setGeometry(left + 6, 256, 288, 28);
    }
};

// Returns the same pointer, so a widget is made and named in one expression.
template<typename W>
W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

QLineEdit *lineEdit(const QString &name)
{
    return named(new QLineEdit, name);
}

QLabel *label(const QString &name, const QString &text = QString())
{
    return named(new QLabel(text), name);
}

QPushButton *button(const QString &name, const QString &text)
{
    return named(new QPushButton(text), name);
}

// A combo box that can show a text of its own beside its entries ("Choose
// Type", a stored type name); the user still only picks entries.
QComboBox *textCombo(const QString &name, const QString &text)
{
    // The box is editable so the line edit can show any text, but the line edit is read-only and
    // NoInsert adds nothing, so entries come only from the list; PickList passes the wheel on.
    auto *combo = named(new PickList, name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setReadOnly(true);
    combo->setEditText(text);
    return combo;
}

} // namespace

// The plan folder is made absolute here, which is what makes backupFolder() absolute.
frmMain::frmMain(Edition edition, Platform &platform, const QString &planFolder, QWidget *parent)
    : QMainWindow(parent)
    , m_edition(edition)
    , m_platform(platform)
    , m_planFolder(QDir(planFolder).absolutePath())
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Stowdex"));
    // Plotpad exists only after buildControls, so setDrawing must follow it.
    buildControls();
    Plotpad->setDrawing(&m_document);
    m_plan = std::make_unique<Plan>(m_document);
    m_boxTotals = std::make_unique<BoxTotals::Memo>();
    // The signals are connected before Form_Load, so text that start-up puts into the fields
    // reaches the change handlers.
    connectControls();
    Form_Load();
}

frmMain::~frmMain()
{
    // m_form1 is a QPointer: it is null when the type editor is already gone, and deleting null
    // does nothing.
    delete m_form1;
    // The canvas, a child widget, goes after the members: it shows its own
    // drawing again before the document goes.
    Plotpad->setDrawing(nullptr);
}

QString frmMain::backupFolder() const
{
    // Joins the absolute plan folder with the backup folder's name.
    return QDir(m_planFolder).filePath(m_backupFolderName);
}

void frmMain::buildControls()
{
    auto *central = new QWidget;
    setCentralWidget(central);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    textheader = lineEdit(QStringLiteral("textheader"));
    textheader->setText(QStringLiteral("Enter the Caption for each object here"));
    outer->addWidget(textheader);

    auto *body = new QHBoxLayout;
    body->setSpacing(6);
    outer->addLayout(body, 1);

    // --- property panel -------------------------------------------------------
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("panel"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    int row = 0;

    txtType = lineEdit(QStringLiteral("txtType"));
    txtName = lineEdit(QStringLiteral("txtName"));
    auto *summary = new QHBoxLayout;
    summary->addWidget(txtType);
    summary->addWidget(txtName);
    grid->addWidget(new QLabel(tr("Object")), row, 0);
    grid->addLayout(summary, row++, 1);

    Combo1 = textCombo(QStringLiteral("Combo1"), QStringLiteral("Choose Type"));
    grid->addWidget(new QLabel(tr("Type")), row, 0);
    grid->addWidget(Combo1, row++, 1);

    txtInfo = lineEdit(QStringLiteral("txtInfo"));
    grid->addWidget(new QLabel(QStringLiteral("Box")), row, 0);
    grid->addWidget(txtInfo, row++, 1);

    // Text is filled from index 1, so Text[0] stays null; Text[1] is the path, Text[18] the alarm
    // date, and Text[2]..Text[17] sit under the type's labels.
    for (int n = 1; n <= 18; ++n)
        Text[size_t(n)] = lineEdit(QStringLiteral("Text%1").arg(n));
    grid->addWidget(new QLabel(QStringLiteral("Path")), row, 0);
    grid->addWidget(Text[1], row++, 1);
    grid->addWidget(new QLabel(tr("Alarm date")), row, 0);
    grid->addWidget(Text[18], row++, 1);
    // The form an alarm date is read in, shown with a day that tells day and
    // month apart.
    Text[18]->setPlaceholderText(tr("e.g. %1").arg(DateText::toText(QDate(m_platform.today().year(), 12, 31))));

    // Row j pairs Label[j] with Text[j + 2]: j 0 takes Text[2], and j 15 takes Text[17].
    for (int j = 0; j < 16; ++j) {
        Label[size_t(j)] = label(QStringLiteral("Label_%1").arg(j));
        grid->addWidget(Label[size_t(j)], row, 0);
        grid->addWidget(Text[size_t(j + 2)], row, 1);
        // The cover lies over the label and its field together.
        Command2[size_t(j)] = named(new QPushButton, QStringLiteral("Command2_%1").arg(j));
        Command2[size_t(j)]->setFlat(true);
        Command2[size_t(j)]->setFocusPolicy(Qt::NoFocus);
        // It spans both columns and is raised above the label and the field added before it, so
        // that it can hide the pair; updateRowCovers decides which covers show.
        grid->addWidget(Command2[size_t(j)], row++, 0, 1, 2);
        Command2[size_t(j)]->raise();
    }

    Label7 = label(QStringLiteral("Label7"), QStringLiteral("Value"));
    Value = lineEdit(QStringLiteral("Value"));
    grid->addWidget(Label7, row, 0);
    grid->addWidget(Value, row++, 1);

    colour = textCombo(QStringLiteral("colour"), QStringLiteral(" Colour"));
    grid->addWidget(colour, row++, 0, 1, 2);

    movehistory = named(new QPlainTextEdit, QStringLiteral("movehistory"));
    movehistory->setFixedHeight(64);
    grid->addWidget(new QLabel(tr("Moves")), row, 0, Qt::AlignTop);
    grid->addWidget(movehistory, row++, 1);

    SaveChanges = button(QStringLiteral("SaveChanges"), QStringLiteral("Save Changes"));
    grid->addWidget(SaveChanges, row++, 1);
    // The empty row after the last one takes the spare height and keeps the fields at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    auto *panelScroll = new QScrollArea;
    panelScroll->setObjectName(QStringLiteral("panelScroll"));
    panelScroll->setWidget(panel);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed width with no horizontal bar: the panel scrolls only vertically.
    panelScroll->setFixedWidth(290);
    body->addWidget(panelScroll);

    // --- shortcut band, canvas -----------------------------------------------
    auto *middle = new QVBoxLayout;
    middle->setSpacing(4);
    body->addLayout(middle, 1);

    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("shortcutBand"));
    auto *flow = new FlowLayout(band, 3);
    // Shortcut has 45 slots indexed by i, so Schema::MaxBoxes must not exceed 45. Every button
    // starts hidden.
    for (int i = 0; i < Schema::MaxBoxes; ++i) {
        auto *shortcut = named(new QToolButton, QStringLiteral("Shortcut_%1").arg(i));
        shortcut->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        shortcut->setAutoRaise(false);
        shortcut->hide();
        Shortcut[size_t(i)] = shortcut;
        flow->addWidget(shortcut);
    }
    middle->addWidget(band);

    auto *host = new CanvasHost;
    host->setObjectName(QStringLiteral("canvasHost"));
    Plotpad = named(new Plotwell(host), QStringLiteral("Plotpad"));
    host->canvas = Plotpad;

    Picture8 = named(new QFrame(host), QStringLiteral("Picture8"));
    Picture8->setFrameShape(QFrame::StyledPanel);
    Picture8->setAutoFillBackground(true);
    auto *popupLayout = new QVBoxLayout(Picture8);
    popupLayout->setContentsMargins(4, 4, 4, 4);
    Label19 = label(QStringLiteral("Label19"), QStringLiteral("Objects ready to move"));
    List1 = named(new QListWidget, QStringLiteral("List1"));
    popupLayout->addWidget(Label19);
    popupLayout->addWidget(List1);
    host->popup = Picture8;

    Picture12 = named(new QFrame(host), QStringLiteral("Picture12"));
    Picture12->setFrameShape(QFrame::StyledPanel);
    Picture12->setAutoFillBackground(true);
    host->chooserBack = Picture12;
    // Placeholder text with index -1: no box shows as chosen until the user picks one.
    locationcombo1 = named(new PickList(host), QStringLiteral("locationcombo1"));
    locationcombo1->setPlaceholderText(QStringLiteral("Choose Box"));
    locationcombo1->setCurrentIndex(-1);
    host->chooser = locationcombo1;
    // Raised because siblings stack in creation order, and Plotpad was created first and would
    // cover them; they stay hidden until needed.
    for (QWidget *w : {static_cast<QWidget *>(Picture8), static_cast<QWidget *>(Picture12),
                       static_cast<QWidget *>(locationcombo1)}) {
        w->hide();
        w->raise();
    }
    middle->addWidget(host, 1);

    // The status labels, along the foot of the window.
    buildStatusBar();

    // --- commands --------------------------------------------------------------
    auto *side = new QVBoxLayout;
    side->setSpacing(4);
    body->addLayout(side);

    Picture3 = named(new QToolButton, QStringLiteral("Picture3"));
    Picture3->setText(QStringLiteral("Stowdex"));
    Picture3->setAutoRaise(true);
    Picture3->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont logoFont = Picture3->font();
    logoFont.setBold(true);
    // The logo's font is 1.6 times the default size.
    logoFont.setPointSizeF(logoFont.pointSizeF() * 1.6);
    Picture3->setFont(logoFont);
    side->addWidget(Picture3);

    newlocation = button(QStringLiteral("newlocation"), tr("New Box"));
    newitem = button(QStringLiteral("newitem"), tr("New Item"));
    newtype = button(QStringLiteral("newtype"), tr("Object Types"));
    Picture1 = named(new QToolButton, QStringLiteral("Picture1"));
    Picture1->setText(tr("Items to front"));
    Picture1->setToolTip(tr("Draw every item above the boxes again"));
    Picture1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (QWidget *w : {static_cast<QWidget *>(newlocation), static_cast<QWidget *>(newitem),
                       static_cast<QWidget *>(newtype), static_cast<QWidget *>(Picture1)})
        side->addWidget(w);

    Calendar1 = named(new QCalendarWidget, QStringLiteral("Calendar1"));
    Calendar1->setGridVisible(true);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setFixedSize(250, 180);
    side->addWidget(Calendar1);
    Combo2 = named(new PickList, QStringLiteral("Combo2"));
    side->addWidget(Combo2);
    Alarm = button(QStringLiteral("Alarm"), tr("Set Alarm"));
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("Alarms"));
    side->addWidget(Alarm);
    side->addWidget(Command1);

    txttagname = lineEdit(QStringLiteral("txttagname"));
    txttagname->setPlaceholderText(tr("Name to find"));
    btnsearch = button(QStringLiteral("btnsearch"), tr("Search"));
    auto *search = new QHBoxLayout;
    search->addWidget(txttagname, 1);
    search->addWidget(btnsearch);
    side->addLayout(search);
    buildExportCommands(side);

    Command4 = button(QStringLiteral("Command4"), QStringLiteral("Back"));
    Command5 = button(QStringLiteral("Command5"), QStringLiteral("Forward"));
    filefinder = button(QStringLiteral("filefinder"), QStringLiteral(" Start "));
    Label8 = label(QStringLiteral("Label8"), QStringLiteral("Latest Saved State"));
    Label8->setWordWrap(true);
    auto *navigation = new QHBoxLayout;
    navigation->addWidget(Command4);
    navigation->addWidget(Command5);
    navigation->addWidget(filefinder);
    side->addLayout(navigation);
    side->addWidget(Label8);
    // The Back/Forward/Start row and the saved-state label exist in both editions but show only in
    // the reader.
    for (QWidget *w : {static_cast<QWidget *>(Command4), static_cast<QWidget *>(Command5),
                       static_cast<QWidget *>(filefinder), static_cast<QWidget *>(Label8)})
        w->setVisible(reader());

    side->addStretch(1);
    btnquit = button(QStringLiteral("btnquit"), reader() ? tr("Quit") : tr("Save and Quit"));
    side->addWidget(btnquit);

    // The reader creates nothing and sets no alarms or colours; it keeps no
    // edit of a history either, as it saves nothing, and its restacking
    // happens at start-up only.
    if (reader()) {
        // Disabled as well as hidden, so that showing one later would not make it usable by
        // itself.
        for (QWidget *w : {static_cast<QWidget *>(newlocation), static_cast<QWidget *>(newitem),
                           static_cast<QWidget *>(newtype), static_cast<QWidget *>(Alarm),
                           static_cast<QWidget *>(colour), static_cast<QWidget *>(Combo2),
                           static_cast<QWidget *>(SaveChanges), static_cast<QWidget *>(Picture1)}) {
            w->hide();
            w->setEnabled(false);
        }
    }

    enableSummaryFields(false);
    updateRowCovers();
    resize(1320, 700);
}

void frmMain::connectControls()
{
    connect(Plotpad, &Plotwell::Click, this, &frmMain::Plotpad_Click);
    connect(Plotpad, &Plotwell::MouseDown, this, &frmMain::Plotpad_MouseDown);
    connect(Plotpad, &Plotwell::KeyUp, this, &frmMain::Plotpad_KeyUp);

    // Runs before the field signals below are connected, so any text it sets reaches no change
    // handler.
    preparePanelFields();
    // activated fires only for a choice the user makes, not for an index the program sets; colour,
    // the box chooser and the month advancer are connected the same way.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, &frmMain::Combo1_Click);
    for (int n = 1; n <= 18; ++n)
        connect(Text[size_t(n)], &QLineEdit::textChanged, this, [this, n] { Text_Change(n); });
    connect(Value, &QLineEdit::textChanged, this, &frmMain::Value_Change);
    connect(txtType, &QLineEdit::textChanged, this, &frmMain::txtType_Change);
    connect(txtInfo, &QLineEdit::textChanged, this, &frmMain::txtInfo_Change);
    connect(txtName, &QLineEdit::textChanged, this, &frmMain::txtName_Change);
    connect(textheader, &QLineEdit::textChanged, this, &frmMain::textheader_Change);

    connect(newtype, &QPushButton::clicked, this, &frmMain::newtype_Click);
    connect(newlocation, &QPushButton::clicked, this, &frmMain::newlocation_Click);
    connect(newitem, &QPushButton::clicked, this, &frmMain::newitem_Click);
    connect(colour, qOverload<int>(&QComboBox::activated), this, &frmMain::colour_Click);
    for (int i = 0; i < Schema::MaxBoxes; ++i)
        connect(Shortcut[size_t(i)], &QToolButton::clicked, this, [this, i] { Shortcut_Click(i); });
    connect(Picture1, &QToolButton::clicked, this, &frmMain::Picture1_Click);

    connect(SaveChanges, &QPushButton::clicked, this, &frmMain::SaveChanges_Click);
    connect(btnquit, &QPushButton::clicked, this, &frmMain::btnquit_Click);

    connect(Command4, &QPushButton::clicked, this, &frmMain::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frmMain::Command5_Click);
    connect(filefinder, &QPushButton::clicked, this, &frmMain::filefinder_Click);

    // Moving items: a drop on a box's strip, the box chooser.
    connect(Plotpad, &Plotwell::MouseUp, this, &frmMain::Plotpad_MouseUp);
    // The lambda drops the chosen index; the handler reads the chooser itself.
    connect(locationcombo1, qOverload<int>(&QComboBox::activated), this, [this] { locationcombo1_Click(); });

    // Linked files and folders, dropped files, the wheel through the boxes
    connect(Plotpad, &Plotwell::DblClick, this, &frmMain::Plotpad_DblClick);
    connect(Plotpad, &Plotwell::FileDrop, this, &frmMain::Plotpad_FileDrop);
    connect(Plotpad, &Plotwell::MouseWheel, this, &frmMain::Plotpad_MouseWheel);

    // Alarms and search. The month advancer acts on an entry the user picks,
    // never on its index set by the program.
    connect(Alarm, &QPushButton::clicked, this, &frmMain::setAlarmDate);
    connect(Command1, &QPushButton::clicked, this, &frmMain::showAlarmList);
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, &frmMain::advanceMonths);
    connect(btnsearch, &QPushButton::clicked, this, &frmMain::btnsearch_Click);
    // Return in the search field runs the same search as the button.
    connect(txttagname, &QLineEdit::returnPressed, this, &frmMain::btnsearch_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmMain::List1_DblClick);

    connect(Picture3, &QToolButton::clicked, this, &frmMain::Picture3_Click);
    // btnexport and btnsheets are created by buildExportCommands during buildControls, so they
    // exist by the time these connections are made.
    connect(btnexport, &QPushButton::clicked, this, &frmMain::btnexport_Click);
    connect(btnsheets, &QPushButton::clicked, this, &frmMain::btnsheets_Click);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Once the close command is gone, only the quit button ends the program.
    if (m_closeCommandRemoved && !m_closing) {
        event->ignore();
        return;
    }
    // The type editor is closed before this window closes; the QPointer is null when it is already
    // gone.
    if (m_form1)
        m_form1->close();
    event->accept();
}

void frmMain::writeSelectedAttribute(const QString &key, const QString &value)
{
    // Goes through the Plan, which writes only when exactly one object is selected.
    m_plan->writeSelected(key, value);
}

void frmMain::applyTextContrast()
{
    // Acts on whatever object the Plan holds as current.
    m_plan->applyTextContrast(m_plan->current());
}
