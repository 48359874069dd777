#pragma once

#include <QWidget>

#include <array>

class QLineEdit;
class QPushButton;
class QScrollArea;

// The object-type editor: a grid of 255 one-line boxes, one column per type
// (its name on top, then the labels of its sixteen fields). It knows nothing
// of the window that opened it: it is loaded with a type table, and storing
// reports the table's entries; the opener writes them where they belong.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);

    // Box i holds entry i of the type table: column t, row p is box 17t + p.
    std::array<QLineEdit *, 255> Text1{};
    QPushButton *Command1 = nullptr;

    // Fills the boxes from a type table text; boxes without an entry in a
    // short table keep their text.
    void Form_Load(const QString &table);
    // Stores the grid (tableStored) and closes the window.
    void Command1_Click();

    // The 255 entries as they are stored: one line each, a line break typed
    // or pasted into a box taken as a blank.
    QStringList entries() const;

    // The whole grid without scrolling, or as much of it as the screen holds.
    QSize sizeHint() const override;

signals:
    // The grid is stored: by Command1, or when the window is closed by its
    // own close button (there is no cancel). Emitted once per window, before
    // it closes.
    void tableStored(const QStringList &entries);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void storeTable();

    QScrollArea *m_scroll = nullptr;
    bool m_sizedToGrid = false;
    bool m_stored = false;
};
