// Opening the object-type editor from the main window.

#include "frmMain.h"

#include "editing/Form1.h"

void frmMain::newtype_Click()
{
    hide();
    if (!m_form1)
        m_form1 = new Form1(*this);
    m_form1->show();
    m_form1->raise();
}

Form1 *frmMain::typeEditor() const
{
    return m_form1;
}
