#pragma once

#include "canvas/Prefetch.h"
#include "plan/Plan.h"

#include <QByteArrayView>
#include <QStringView>

// Calls f(const Plan::ObjectRef &object, QByteArrayView value) for every
// object, in drawing order, whose attribute `key` is not empty; `value` is
// its stored UTF-8 text, valid until that object changes. Like
// Plan::forEachObject, f may write attributes, colours and layers of the
// objects by handle but must not add or delete objects.
//
// A walk over a whole plan reads every object's attribute block, and the
// blocks lie all over the heap; the walk asks for the blocks of the objects a
// few places ahead while it reads one, so that the memory works on several at
// once. On plans of 100,000 objects that is a third of the time of the walk.
template<typename F>
void forEachWithAttribute(const Plan &plan, QStringView key, F &&f)
{
    const Drawing &drawing = plan.drawing();
    const int id = drawing.keyId(key);
    if (id < 0)
        return;
    const int n = drawing.count();
    for (int i = 0; i < n; ++i) {
        if (i + PrefetchDistance < n)
            prefetchMemory(drawing.objectAt(i + PrefetchDistance).attributes.bytes().data());
        const QByteArrayView value = drawing.objectAt(i).attributes.utf8View(quint16(id));
        if (!value.isEmpty())
            f(plan.at(i), value);
    }
}
