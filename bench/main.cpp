// The benchmark program: generates synthetic plans and times the registered
// cases on them, each case in a child process of its own so that its peak
// memory is its own. Prints one line per figure:
//   <operation>  N=<items>  median <ms> ms  peak <MB> MB
//
//   stowdex_bench                      all cases, N = 10,000 and 100,000
//   stowdex_bench --items 100000       one size
//   stowdex_bench --filter Load        cases whose name contains the text
//   stowdex_bench --write-plan DIR --items N    only writes the plan, to DIR/pic,
//                                      for profiling one case by hand with
//   stowdex_bench --case NAME --plan DIR --items N

#include "Bench.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#if defined(Q_OS_WIN)
#include <windows.h>
#include <psapi.h>
#elif defined(Q_OS_LINUX)
#include <QFile>
#endif

namespace {

// A function-local static, so registrations made by static BenchRegistration objects in other
// files before main runs find the vector already constructed, whatever their initialisation order.
std::vector<BenchCase> &cases()
{
    static std::vector<BenchCase> all;
    return all;
}

// Peak resident memory of this process in bytes, -1 when unknown.
qint64 peakMemory()
{
#if defined(Q_OS_WIN)
    PROCESS_MEMORY_COUNTERS counters;
    // The peak working set of this process; a failing call gives -1.
    if (K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        return qint64(counters.PeakWorkingSetSize);
    return -1;
#elif defined(Q_OS_LINUX)
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The VmHWM line holds the peak in kB, e.g. "VmHWM:   52340 kB" yields 52340 * 1024 bytes;
    // with no such line, -1.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
#else
    return -1;
#endif
}

int runChild(const QString &name, const QString &plan, int items)
{
    // Exit codes: 2 for an unknown name, 3 for no samples, 0 after printing; the parent counts any
    // nonzero code as a failure.
    const auto it = std::find_if(cases().begin(), cases().end(), [&](const BenchCase &c) { return c.name == name; });
    if (it == cases().end()) {
        std::fprintf(stderr, "no case named %s\n", qPrintable(name));
        return 2;
    }
    std::vector<qint64> samples = it->run(plan, items);
    if (samples.empty()) {
        std::fprintf(stderr, "%s gave no samples\n", qPrintable(name));
        return 3;
    }
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // The middle sample for an odd count, otherwise the mean of the two middle ones, e.g. 20
    // samples average sorted samples[9] and samples[10]; 5 samples take samples[2].
    const double medianNs = n % 2 ? double(samples[n / 2]) : (double(samples[n / 2 - 1]) + double(samples[n / 2])) / 2;
    // Read after the case has run, so it covers everything the child did, plan loading included;
    // -1 prints as -1.0 MB.
    const qint64 peak = peakMemory();
    std::printf("%-34s N=%-7d median %9.3f ms  peak %7.1f MB\n", qPrintable(name), items, medianNs / 1e6,
                peak < 0 ? -1.0 : double(peak) / (1024.0 * 1024.0));
    return 0;
}

} // namespace

void registerBenchCase(BenchCase benchCase)
{
    cases().push_back(std::move(benchCase));
}

// Only op is timed, the timer restarting each round; an empty prepare, such as nullptr, is
// skipped.
std::vector<qint64> timeRepeated(int repetitions, const std::function<void()> &prepare, const std::function<void()> &op)
{
    std::vector<qint64> samples;
    QElapsedTimer timer;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare)
            prepare();
        timer.start();
        op();
        samples.push_back(timer.nsecsElapsed());
    }
    return samples;
}

int main(int argc, char *argv[])
{
    // Set before QApplication is constructed, since it reads the platform at start-up; a platform
    // chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform warns about window hints it cannot honour.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "default.warning=false");
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption caseOption(QStringLiteral("case"), QStringLiteral("Run one case (child process)."), QStringLiteral("name"));
    const QCommandLineOption planOption(QStringLiteral("plan"), QStringLiteral("Plan folder of the case."), QStringLiteral("folder"));
    const QCommandLineOption itemsOption(QStringLiteral("items"), QStringLiteral("Number of items."), QStringLiteral("n"));
    const QCommandLineOption filterOption(QStringLiteral("filter"), QStringLiteral("Only cases whose name contains this text."), QStringLiteral("text"));
    const QCommandLineOption writeOption(QStringLiteral("write-plan"), QStringLiteral("Only write the plan into this folder."), QStringLiteral("folder"));
    parser.addOptions({caseOption, planOption, itemsOption, filterOption, writeOption});
    parser.process(app);

    if (parser.isSet(writeOption)) {
        QString error;
        // Without --items the plan has 100,000 items; a non-numeric value gives 0.
        const int items = parser.isSet(itemsOption) ? parser.value(itemsOption).toInt() : 100000;
        if (!writeSyntheticPlan(parser.value(writeOption), items, &error)) {
            std::fprintf(stderr, "cannot write the plan: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    // Child mode: the parent always passes --plan and --items; a missing --items gives 0.
    if (parser.isSet(caseOption))
        return runChild(parser.value(caseOption), parser.value(planOption), parser.value(itemsOption).toInt());

    std::vector<int> sizes{10000, 100000};
    if (parser.isSet(itemsOption))
        sizes = {parser.value(itemsOption).toInt()};
    const QString filter = parser.value(filterOption);

    int failures = 0;
    for (const int items : sizes) {
        // One plan per size, shared by every case of that size and deleted with the temporary
        // folder at the end of the iteration.
        QTemporaryDir plan;
        QString error;
        if (!plan.isValid() || !writeSyntheticPlan(plan.path(), items, &error)) {
            std::fprintf(stderr, "cannot write the plan of %d items: %s\n", items, qPrintable(error));
            return 1;
        }
        for (const BenchCase &c : cases()) {
            if (!filter.isEmpty() && !c.name.contains(filter, Qt::CaseInsensitive))
                continue;
            QProcess child;
            // The child's stderr goes straight to ours, while its stdout is captured and relayed
            // only when it succeeds.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--case"), c.name, QStringLiteral("--plan"), plan.path(),
                         QStringLiteral("--items"), QString::number(items)});
            // No timeout; a crash or nonzero exit is counted and the remaining cases still run.
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
                std::fprintf(stderr, "%s N=%d failed\n", qPrintable(c.name), items);
                ++failures;
                continue;
            }
            std::fputs(child.readAllStandardOutput().constData(), stdout);
            std::fflush(stdout);
        }
    }
    // Exits 1 if any case failed at any size.
    return failures ? 1 : 0;
}
