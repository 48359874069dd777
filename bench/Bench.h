#pragma once

#include "platform/Platform.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class frmMain;

// A measurement of the benchmark program. Every case runs in a process of its
// own, so the peak memory it reports belongs to that case alone; the plan it
// works on is generated once per size by the parent process.
struct BenchCase
{
    QString name;
    // Runs the operation on the plan folder and returns one duration per
    // repetition, in nanoseconds.
    std::function<std::vector<qint64>(const QString &planFolder, int items)> run;
};

// Adds a case; used through a static BenchRegistration in each file.
void registerBenchCase(BenchCase benchCase);

struct BenchRegistration
{
    BenchRegistration(const QString &name, std::function<std::vector<qint64>(const QString &, int)> run)
    {
        registerBenchCase(BenchCase{name, std::move(run)});
    }
};

// Times `op` `repetitions` times, running `prepare` untimed before each.
std::vector<qint64> timeRepeated(int repetitions, const std::function<void()> &prepare,
                                 const std::function<void()> &op);

// Writes the synthetic plan: 45 boxes, `items` items with every attribute
// filled as the editor fills them, a type table of 15 named types, movement
// history on every third item. The file is `pic` in `folder`.
bool writeSyntheticPlan(const QString &folder, int items, QString *error);

// The platform for benchmarks: no dialogs (input boxes answer from a list,
// messages are counted), a fixed today.
class BenchPlatform : public Platform
{
public:
    QStringList inputAnswers;
    int messages = 0;

    void messageBox(QWidget *, const QString &) override { ++messages; }
    QString inputBox(QWidget *, const QString &) override
    {
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    void beep() override {}
    bool openDocument(const QString &) override { return true; }
    QDate today() const override { return QDate(2026, 12, 9); }
    double twipsPerPixelX(const QWidget *) const override { return 15.0; }
    double twipsPerPixelY(const QWidget *) const override { return 15.0; }
    void removeCloseCommand(QWidget *) override {}
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return QString(); }
    bool choosePrinter(QWidget *, QPrinter &) override { return false; }
};
