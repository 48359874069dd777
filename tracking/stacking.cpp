// Stacking: items are kept on layer 3 above the boxes' location parts on
// layer 2.

#include "frmMain.h"

#include "canvas/Plotwell.h"
#include "core/Schema.h"

void frmMain::stackingRefresh()
{
    struct Pass
    {
        const QString &type;
        int layer;
    };
    const Pass passes[] = {{Schema::KindObject, 3}, {Schema::KindLocation, 2}, {Schema::KindObject, 3}};
    for (const Pass &pass : passes) {
        if (!reader()) {
            Plotpad->setAction(13);
            Plotpad->CurrentHandle();
            Plotpad->setPassFlag(true);
            Plotpad->setAction(14);
        }
        const int n = Plotpad->Count(1);
        for (int i = 1; i <= n; ++i) {
            Plotpad->setCurrentIndex(i);
            if (Plotpad->Attribute(Schema::Type) == pass.type)
                Plotpad->setLayer(pass.layer);
        }
    }
}

void frmMain::Picture1_Click()
{
    if (!reader())
        stackingRefresh();
}
