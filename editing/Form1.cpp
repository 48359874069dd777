#include "editing/Form1.h"

#include "plan/Schema.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <limits>

namespace {
// Grid rows: the headings, a strip in the type's colour, the name row, a
// wider gap, the sixteen label rows.
constexpr int HeadingRow = 0;
constexpr int SwatchRow = 1;
constexpr int NameRow = 2;
constexpr int GapRow = 3;
constexpr int FirstLabelRow = 4;
constexpr int GapHeight = 12;
constexpr int SwatchHeight = 6;
} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Stowdex - Object Types"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    // Column 0 names the rows.
    auto *nameHeading = new QLabel(tr("Type name"));
    QFont bold = nameHeading->font();
    bold.setBold(true);
    nameHeading->setFont(bold);
    grid->addWidget(nameHeading, NameRow, 0);
    grid->setRowMinimumHeight(GapRow, GapHeight);
    for (int p = 1; p < Schema::EntriesPerType; ++p)
        grid->addWidget(new QLabel(tr("Field %1").arg(p)), FirstLabelRow + p - 1, 0);

    const QStringList colourNames = Schema::colourNames();
    for (int t = 0; t < Schema::TypeCount; ++t) {
        // Each column says which entry of the type list it fills and which
        // colour items of that type are given.
        auto *heading = new QLabel(tr("Type %1\n%2").arg(t + 1).arg(colourNames.value(t)));
        heading->setObjectName(QStringLiteral("heading_%1").arg(t));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, HeadingRow, t + 1);
        auto *swatch = new QFrame;
        swatch->setObjectName(QStringLiteral("swatch_%1").arg(t));
        swatch->setFixedHeight(SwatchHeight);
        swatch->setAutoFillBackground(true);
        QPalette colours = swatch->palette();
        colours.setColor(QPalette::Window, Schema::palette(t));
        swatch->setPalette(colours);
        grid->addWidget(swatch, SwatchRow, t + 1);
        for (int p = 0; p < Schema::EntriesPerType; ++p) {
            const int i = Schema::EntriesPerType * t + p;
            auto *box = new QLineEdit;
            box->setObjectName(QStringLiteral("Text1_%1").arg(i));
            // A type name or label is as long as the user makes it; the
            // default limit would cut a longer one when it is stored.
            box->setMaxLength(std::numeric_limits<int>::max());
            // Narrow enough for all fifteen columns on a 1366 pixel screen;
            // a longer text scrolls inside its box.
            box->setMinimumWidth(72);
            box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            if (p == 0)
                box->setFont(bold);
            Text1[size_t(i)] = box;
            grid->addWidget(box, p == 0 ? NameRow : FirstLabelRow + p - 1, t + 1);
        }
    }

    // Extra height goes below the grid, not between its rows.
    grid->setRowStretch(FirstLabelRow + Schema::EntriesPerType - 1, 1);

    auto *cells = new QWidget;
    cells->setObjectName(QStringLiteral("cells"));
    cells->setLayout(grid);
    m_scroll = new QScrollArea;
    m_scroll->setWidget(cells);
    m_scroll->setWidgetResizable(true);

    Command1 = new QPushButton(tr("Store types and go back"));
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("Name up to 15 object types in the top row, and below each name the fields "
                                "that items of that type carry."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    resize(sizeHint());
}

void Form1::showEvent(QShowEvent *event)
{
    // Sized again once shown: only then are the style's field sizes known,
    // and a window sized earlier comes out too narrow and scrolls.
    if (!m_sizedToGrid) {
        m_sizedToGrid = true;
        ensurePolished();
        m_scroll->widget()->adjustSize();
        resize(sizeHint());
    }
    QWidget::showEvent(event);
}

QSize Form1::sizeHint() const
{
    // The grid's own size plus the scroll area's frame, the text above and
    // the button below.
    const QWidget *cells = m_scroll->widget();
    const int frame = 2 * m_scroll->frameWidth();
    const QMargins margins = layout()->contentsMargins();
    const int spacing = layout()->spacing();
    // The boxes ignore their own size hints (so that they share the width),
    // which leaves their minimum width as what the grid needs.
    const QSize cellsSize = cells->sizeHint().expandedTo(cells->minimumSizeHint());
    QSize wanted(cellsSize.width() + frame + m_scroll->verticalScrollBar()->sizeHint().width()
                     + margins.left() + margins.right(),
                 cellsSize.height() + frame + margins.top() + margins.bottom()
                     + layout()->itemAt(0)->sizeHint().height() + Command1->sizeHint().height() + 2 * spacing);
    // Never larger than the screen: the grid scrolls instead.
    if (const QScreen *s = screen()) {
        const QRect available = s->availableGeometry();
        wanted = wanted.boundedTo(QSize(available.width() - 16, available.height() - 48));
    }
    return wanted;
}

void Form1::Form_Load(const QString &table)
{
    const QStringList entries = Schema::splitLines(table);
    // A short table leaves the boxes without an entry as they are.
    for (int i = 0; i < Schema::TypeTableEntries && i < entries.size(); ++i) {
        Text1[size_t(i)]->setText(entries.at(i));
        Text1[size_t(i)]->setCursorPosition(0);   // a long entry shows its start
    }
}

QStringList Form1::entries() const
{
    // An entry is one line: a line break in a box would shift every later
    // entry of the table and split a type name in the type list.
    QStringList entries;
    entries.reserve(Schema::TypeTableEntries);
    for (const QLineEdit *box : Text1) {
        QString entry = box->text();
        entry.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        entries << entry;
    }
    return entries;
}

void Form1::storeTable()
{
    if (m_stored)
        return;
    m_stored = true;
    emit tableStored(entries());
}

void Form1::Command1_Click()
{
    // The opener shows its window again when the table is stored, before
    // this one closes, so that the program never stands without a visible
    // window (which would end it).
    storeTable();
    close();
}

void Form1::closeEvent(QCloseEvent *event)
{
    // The window has no cancel: closed by its own close button, what was
    // typed is stored as by Command1.
    storeTable();
    event->accept();
}
