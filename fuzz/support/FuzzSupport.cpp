/*
 * Connects libFuzzer to a target's fuzzOne and turns broken rules into aborts, which libFuzzer
 * reports with the input. Initialisation installs the log handler first, so lines logged while
 * seeds are built are checked too, and a seed-writing run exits there before any input. Otherwise
 * each input resets the shared line counter before fuzzOne runs, so the count covers that input
 * alone.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace {

int g_logLines = 0;

void checkingMessageHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    ++g_logLines;
    // A line of exactly MaxLogLineLength characters still passes.
    if (message.size() > MaxLogLineLength) {
        std::fprintf(stderr, "log line of %lld characters: %s...\n", static_cast<long long>(message.size()),
                     qPrintable(message.left(200)));
        std::abort();
    }
}

// Ends the process on every path, with status 1 when a directory or file fails, so the caller
// never goes on to fuzzing.
void writeSeeds(const char* directory)
{
    QDir dir;
    if (!dir.mkpath(QString::fromLocal8Bit(directory))) {
        std::fprintf(stderr, "cannot create %s\n", directory);
        std::exit(1);
    }
    const QList<QByteArray> seeds = fuzzSeeds();
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        QFile file(QString::fromLocal8Bit(directory) + QStringLiteral("/seed-%1").arg(i, 3, 10, QLatin1Char('0')));
        // A short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(seeds.at(i)) != seeds.at(i).size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
    }
    std::exit(0);
}

}  // namespace

void fuzzCheck(bool condition, const char* message)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", message);
    std::abort();
}

int fuzzLogLineCount()
{
    return g_logLines;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(checkingMessageHandler);
    if (const char* directory = std::getenv("CALYTE_FUZZ_WRITE_SEEDS"))
        writeSeeds(directory);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_logLines = 0;
    // A view, not a copy, so that the address sanitizer sees any read past the input's end.
    fuzzOne(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
