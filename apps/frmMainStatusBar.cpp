// The status bar along the bottom of the window: the labels that the handlers
// keep up to date, each after a caption that says what it shows. The labels'
// own texts are the programs' (a type, a name, a count, a handle, a colour
// number), so the captions are labels of their own.

#include "frmMain.h"

#include <QLabel>
#include <QStatusBar>

void frmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(false);

    const auto add = [&](QLabel *&target, const QString &name, const QString &caption, int minimumWidth, int stretch) {
        auto *captionLabel = new QLabel(caption);
        captionLabel->setObjectName(name + QStringLiteral("Caption"));
        captionLabel->setForegroundRole(QPalette::PlaceholderText);   // muted, so the value stands out
        target = new QLabel;
        target->setObjectName(name);
        target->setMinimumWidth(minimumWidth);
        target->setAccessibleName(caption);
        bar->addWidget(captionLabel);
        bar->addWidget(target, stretch);
    };
    add(zLabel1, QStringLiteral("zLabel1"), tr("Under the pointer:"), 70, 0);
    add(zLabel8, QStringLiteral("zLabel8"), tr("named"), 90, 2);
    add(zLabel9, QStringLiteral("zLabel9"), tr("Ready to move:"), 24, 0);
    add(zLabel7, QStringLiteral("zLabel7"), tr("Pressed object no.:"), 40, 0);
    add(colortext, QStringLiteral("colortext"), tr("Colour no.:"), 24, 0);

    // The box totals leave here the last box they added up and the box of
    // the last object they read; kept on show at the right end, smaller.
    Label6 = new QLabel;
    Label6->setObjectName(QStringLiteral("Label6"));
    Label5 = new QLabel;
    Label5->setObjectName(QStringLiteral("Label5"));
    auto *totalsCaption = new QLabel(tr("Totals last read:"));
    totalsCaption->setObjectName(QStringLiteral("Label6Caption"));
    totalsCaption->setForegroundRole(QPalette::PlaceholderText);
    Label6->setToolTip(tr("The last box whose total was added up"));
    Label5->setToolTip(tr("The box of the last object read for the totals"));
    for (QLabel *l : {totalsCaption, Label6, Label5}) {
        QFont small = l->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        l->setFont(small);
        bar->addPermanentWidget(l);
    }
}
