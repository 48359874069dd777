#include "editing/Form1.h"

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

Form1::Form1(frmMain &main, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_main(main)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Stowdex - Object Types"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);
    // Column 0 names the rows; the name row is set apart from the label rows.
    grid->addWidget(new QLabel(tr("Type name")), 1, 0);
    grid->setRowMinimumHeight(2, 10);
    for (int p = 1; p < Schema::EntriesPerType; ++p)
        grid->addWidget(new QLabel(tr("Field %1").arg(p + 1)), p + 2, 0);
    for (int t = 0; t < Schema::TypeCount; ++t) {
        auto *heading = new QLabel(tr("Type %1").arg(t + 1));
        heading->setAlignment(Qt::AlignCenter);
        grid->addWidget(heading, 0, t + 1);
        for (int p = 0; p < Schema::EntriesPerType; ++p) {
            const int i = Schema::EntriesPerType * t + p;
            auto *box = new QLineEdit;
            box->setObjectName(QStringLiteral("Text1_%1").arg(i));
            box->setMinimumWidth(70);
            if (p == 0) {
                QFont bold = box->font();
                bold.setBold(true);
                box->setFont(bold);
            }
            Text1[size_t(i)] = box;
            grid->addWidget(box, p == 0 ? 1 : p + 2, t + 1);
        }
    }

    auto *cells = new QWidget;
    cells->setLayout(grid);
    auto *scroll = new QScrollArea;
    scroll->setWidget(cells);
    scroll->setWidgetResizable(true);

    Command1 = new QPushButton(tr("Store types and go back"));
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Name up to 15 object types in the top row, and below each name the fields "
                                    "that items of that type carry.")));
    layout->addWidget(scroll, 1);
    layout->addWidget(Command1, 0, Qt::AlignRight);
    // Fits a 1366 x 768 screen; the grid scrolls when the window is smaller.
    resize(1340, 640);
    Form_Load();
}

void Form1::Form_Load()
{
    Plotwell *canvas = m_main.Plotpad;
    canvas->setCurrentHandle(m_main.starthandle);
    canvas->setSelected(true);
    m_main.Objectproperties = canvas->Attribute(Schema::ObjectTypes);
    const QStringList entries = Schema::splitLines(m_main.Objectproperties);
    // A short table leaves the boxes without an entry as they are.
    for (int i = 0; i < Schema::TypeTableEntries && i < entries.size(); ++i)
        Text1[size_t(i)]->setText(entries.at(i));
    canvas->setSelected(false);
}

void Form1::Command1_Click()
{
    const QString shown = m_main.Combo1->currentText();
    m_main.Combo1->clear();
    m_main.Objectproperties.clear();
    for (int i = 0; i < Schema::TypeTableEntries; i += Schema::EntriesPerType)
        m_main.Combo1->addItem(Text1[size_t(i)]->text());
    m_main.Combo1->setEditText(shown);
    // An entry is one line: a line break pasted into a box would shift every
    // later entry of the table.
    for (const QLineEdit *box : Text1) {
        QString entry = box->text();
        entry.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_main.Objectproperties += entry + Schema::CrLf;
    }

    Plotwell *canvas = m_main.Plotpad;
    canvas->setCurrentHandle(m_main.starthandle);
    canvas->setSelected(true);
    canvas->SetAttribute(Schema::ObjectTypes, m_main.Objectproperties);
    close();
    canvas->setSelected(false);
}

void Form1::closeEvent(QCloseEvent *event)
{
    // Closed by its own close button the editor stores nothing, but the main
    // window must come back: it is the only way to quit.
    m_main.show();
    event->accept();
}
