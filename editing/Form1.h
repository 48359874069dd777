#pragma once

#include <QWidget>

#include <array>

class frmMain;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The object-type editor: a grid of 255 one-line boxes, one column per type
// (its name on top, then the labels of its sixteen fields). Storing writes the
// table to the start object, refills the main window's type list and brings
// the main window back.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(frmMain &main, QWidget *parent = nullptr);

    // Box i holds entry i of the type table: column t, row p is box 17t + p.
    std::array<QLineEdit *, 255> Text1{};
    QPushButton *Command1 = nullptr;

    void Form_Load();
    void Command1_Click();

    // The whole grid without scrolling, or as much of it as the screen holds.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void storeTable();

    frmMain &m_main;
    QScrollArea *m_scroll = nullptr;
    bool m_sizedToGrid = false;
    bool m_stored = false;
};
