// Stacking: items are kept on layer 3 above the boxes' location parts on
// layer 2.

#include "frmMain.h"

#include "canvas/Drawing.h"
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
    // Plans reach 100,000 objects, walked three times: each object's layer
    // and type are read straight from the drawing (the type key looked up
    // once per pass), and only an object that changes layer is made current
    // and set through the canvas, which repaints it.
    const Drawing &drawing = Plotpad->drawing();
    for (const Pass &pass : passes) {
        if (!reader()) {
            Plotpad->setAction(13);
            Plotpad->CurrentHandle();
            Plotpad->setPassFlag(true);
            Plotpad->setAction(14);
        }
        const int n = Plotpad->Count(1);
        const int typeKey = drawing.keyId(Schema::Type);
        for (int i = 1; i <= n && typeKey >= 0; ++i) {
            const Drawing::Object &object = drawing.objectAt(i - 1);
            if (object.layer == pass.layer || object.attributes.value(quint16(typeKey)) != pass.type)
                continue;
            Plotpad->setCurrentIndex(i);
            Plotpad->setLayer(pass.layer);
        }
        // The walk ends on the last object, which stays current.
        if (n > 0)
            Plotpad->setCurrentIndex(n);
    }
}

void frmMain::Picture1_Click()
{
    if (!reader())
        stackingRefresh();
}
