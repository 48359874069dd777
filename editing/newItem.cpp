// New item: a white "Object" without a type, at the insert point of the
// current box.

#include "frmMain.h"

#include "plan/Plan.h"
#include "plan/Schema.h"

#include <QComboBox>
#include <QPlainTextEdit>

void frmMain::newitem_Click()
{
    movehistory->setPlainText(QString());
    Plan::NewItem item;
    // With no current box (an empty box list, or the current box just
    // deleted) the item lies in no box.
    if (currentBoxIndex >= 0 && currentBoxIndex < locationcombo1->count())
        item.box = locationcombo1->itemText(currentBoxIndex);
    item.caption = Schema::KindObject;   // shows its type until it is named
    item.x1 = insertX;
    item.y1 = insertY;
    item.x2 = insertX + 4;
    item.y2 = insertY + 4;
    m_plan->addItem(item);
    stackingRefresh();
}
