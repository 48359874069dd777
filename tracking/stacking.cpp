// Stacking: items are kept on layer 3 above the boxes' location parts on
// layer 2.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "plan/Plan.h"
#include "plan/Schema.h"

void frmMain::stackingRefresh()
{
    struct Pass
    {
        const QString &type;
        int layer;
    };
    const Pass passes[] = {{Schema::KindObject, 3}, {Schema::KindLocation, 2}, {Schema::KindObject, 3}};
    // Plans reach 100,000 objects, walked three times; only an object that
    // changes layer is written (and repainted).
    for (const Pass &pass : passes) {
        if (!reader()) {
            Plotpad->setAction(CanvasCode::PassBegin);
            Plotpad->CurrentHandle();
            Plotpad->setPassFlag(true);
            Plotpad->setAction(CanvasCode::PassEnd);
        }
        m_plan->forEachObject([&](const Plan::ObjectRef &o) {
            if (o.layer() != pass.layer && o.isA(pass.type))
                m_plan->setLayer(o.handle(), pass.layer);
        });
        // The walk ends on the last object, which stays current.
        if (m_plan->count() > 0)
            m_plan->makeCurrent(m_plan->at(m_plan->count() - 1).handle());
    }
}

void frmMain::Picture1_Click()
{
    if (!reader())
        stackingRefresh();
}
