#pragma once

#include <QWidget>

#include <array>

class frmMain;
class QLineEdit;
class QPushButton;

// The object-type editor: a grid of 255 one-line boxes, one column per type
// (its name on top, then the labels of its sixteen fields). Storing writes the
// table to the start object and refills the main window's type list.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(frmMain &main, QWidget *parent = nullptr);

    std::array<QLineEdit *, 255> Text1{};
    QPushButton *Command1 = nullptr;

    void Form_Load();
    void Command1_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    frmMain &m_main;
};
