#pragma once

#include <QComboBox>

// A combo box that changes its choice only when the user means it: an entry
// picked from the open list, or the keyboard while the box has the focus. A
// wheel notch over the closed box, which a plain QComboBox takes as a new
// choice, goes to the widget under it instead (the panel scrolls).
class PickList : public QComboBox
{
    Q_OBJECT

public:
    using QComboBox::QComboBox;

protected:
    void wheelEvent(QWheelEvent *event) override;
};
