// A quit killed (SIGKILL) at random moments: whatever moment the process
// dies, `pic` loads and is either the plan before that quit or that quit's
// backup, no backup changes or has its number used twice, and the next quit
// goes through. The editor runs as a child process (stowdex_quit_child).

#include "canvas/Drawing.h"
#include "canvas/DrawingFile.h"
#include "plan/Schema.h"
#include "support/PlanBuilder.h"
#include "support/PlanFixture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

constexpr int Items = 3000;
constexpr int Kills = 20;

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The backups by number, with their bytes.
QMap<qint64, QByteArray> backupsIn(const QString &folder)
{
    QMap<qint64, QByteArray> out;
    const QRegularExpression name(QStringLiteral("^pic([0-9]+)$"));
    const QDir dir(folder);
    for (const QString &file : dir.entryList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(file);
        if (m.hasMatch())
            out.insert(m.captured(1).toLongLong(), bytesOf(dir.filePath(file)));
    }
    return out;
}

// The SaveId a plan file holds; empty when it does not load.
QString saveIdOf(const QByteArray &file)
{
    Drawing d;
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    if (!DrawingFile::read(d, buffer, nullptr))
        return QString();
    d.setCurrentHandle(1);
    return d.attribute(Schema::SaveId);
}

} // namespace

class tst_quitcrash : public QObject
{
    Q_OBJECT

private slots:
    void killedQuitLeavesAPlanThatLoads();

private:
    // Starts the child on the folder and waits until it has loaded the plan.
    bool startChild(QProcess &child, const QString &folder);
};

bool tst_quitcrash::startChild(QProcess &child, const QString &folder)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A child killed while the leak checker runs at its exit would only
    // print noise.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(STOWDEX_QUIT_CHILD), {folder});
    if (!child.waitForStarted(30000))
        return false;
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine() && child.state() == QProcess::Running && waited.elapsed() < 120000)
        child.waitForReadyRead(1000);
    return child.readLine().trimmed() == "ready";
}

void tst_quitcrash::killedQuitLeavesAPlanThatLoads()
{
#ifdef Q_OS_WIN
    QSKIP("killing a process at once (SIGKILL) is a Unix test");
#else
    PlanFixture plan;
    QVERIFY(plan.writePlanFile([](Drawing &d) {
        PlanBuilder::addStart(d, {QStringLiteral("Attic"), QStringLiteral("Cellar")});
        PlanBuilder::addBox(d, QStringLiteral("Attic"), 100, 100);
        PlanBuilder::addBox(d, QStringLiteral("Cellar"), 200, 100);
        for (int i = 0; i < Items; ++i) {
            PlanBuilder::addItem(d, QStringLiteral("Item %1").arg(i), i % 2 ? QStringLiteral("Attic") : QStringLiteral("Cellar"),
                                 105 + 100 * (i % 2), 105 + i % 30);
            d.setAttribute(Schema::MovementHistory, QStringLiteral("Attic - Cellar\r\n12/09/2026\r\n").repeated(3));
        }
    }));
    const QString backups = plan.path(QStringLiteral("backups"));

    // One quit to the end first: how long a quit takes here, up to the
    // child's "saved", sets the range of the kill moments.
    qint64 quitTime = 0;
    {
        QProcess child;
        QVERIFY(startChild(child, plan.folder()));
        QElapsedTimer timer;
        timer.start();
        child.write("go\n");
        while (!child.canReadLine() && child.state() == QProcess::Running)
            child.waitForReadyRead(1000);
        quitTime = timer.elapsed();
        QCOMPARE(child.readLine().trimmed(), QByteArray("saved"));
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
    }
    Drawing first;
    QVERIFY(DrawingFile::load(first, plan.path(QStringLiteral("pic")), nullptr));
    QCOMPARE(backupsIn(backups).keys(), QList<qint64>{1});

    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    qInfo("a quit takes %lld ms here; kill moments drawn with seed %u", quitTime, seed);
    int keptOld = 0, tookNew = 0;
    for (int round = 0; round < Kills; ++round) {
        const QByteArray before = bytesOf(plan.path(QStringLiteral("pic")));
        const QMap<qint64, QByteArray> backupsBefore = backupsIn(backups);
        // Up to twice the measured time: the writes with their syncs vary.
        const qint64 delay = qint64(random.bounded(quint32(2 * quitTime + 1)));

        QProcess child;
        QVERIFY(startChild(child, plan.folder()));
        child.write("go\n");
        QTimer::singleShot(int(delay), Qt::PreciseTimer, &child, [&child] { child.kill(); });
        QTRY_VERIFY_WITH_TIMEOUT(child.state() == QProcess::NotRunning, 120000);

        const QString context = QStringLiteral("round %1, killed after %2 ms").arg(round).arg(delay);
        // Every backup there was is unchanged; at most one is new, with a
        // number above all the others, complete and numbered as it says.
        const QMap<qint64, QByteArray> backupsAfter = backupsIn(backups);
        QList<qint64> added;
        for (auto it = backupsAfter.cbegin(); it != backupsAfter.cend(); ++it) {
            if (!backupsBefore.contains(it.key()))
                added << it.key();
        }
        for (auto it = backupsBefore.cbegin(); it != backupsBefore.cend(); ++it)
            QVERIFY2(backupsAfter.contains(it.key()) && backupsAfter.value(it.key()) == it.value(), qPrintable(context));
        QVERIFY2(added.size() <= 1, qPrintable(context));
        if (!added.isEmpty()) {
            QVERIFY2(added.first() > backupsBefore.lastKey(), qPrintable(context));
            QCOMPARE(saveIdOf(backupsAfter.value(added.first())), QString::number(added.first()));
        }

        // `pic` loads and is the plan before this quit or this quit's backup.
        const QByteArray after = bytesOf(plan.path(QStringLiteral("pic")));
        Drawing loaded;
        QString error;
        QVERIFY2(DrawingFile::load(loaded, plan.path(QStringLiteral("pic")), &error), qPrintable(context + ": " + error));
        if (after == before) {
            ++keptOld;
        } else {
            QVERIFY2(!added.isEmpty() && after == backupsAfter.value(added.first()), qPrintable(context));
            ++tookNew;
        }
    }
    qInfo("after the kills: %d times the old plan, %d times the new one", keptOld, tookNew);

    // Nothing the kills left behind stops the next quit, and it takes a
    // number of its own.
    const QMap<qint64, QByteArray> backupsBefore = backupsIn(backups);
    QProcess child;
    QVERIFY(startChild(child, plan.folder()));
    child.write("go\n");
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QMap<qint64, QByteArray> backupsAfter = backupsIn(backups);
    QCOMPARE(backupsAfter.size(), backupsBefore.size() + 1);
    QVERIFY(backupsAfter.lastKey() > backupsBefore.lastKey());
    QCOMPARE(bytesOf(plan.path(QStringLiteral("pic"))), backupsAfter.last());
    QCOMPARE(saveIdOf(backupsAfter.last()), QString::number(backupsAfter.lastKey()));
#endif
}

QTEST_MAIN(tst_quitcrash)
#include "tst_quitcrash.moc"
