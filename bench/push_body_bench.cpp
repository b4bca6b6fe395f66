// Main-thread time of the plain-text body of a 400 KB Markdown message, the text a push and the
// Web API's push payload carry. With "--whole" it also times converting the whole text, the
// cost the bounded prefix avoids.

#include "Markdown2Html.h"
#include "StringUtil.h"
#include "TextMessage.h"
#include "TextMessageUtil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

constexpr int kRuns = 20;

double medianMillis(std::vector<qint64> nanoseconds)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return double(nanoseconds.at(nanoseconds.size() / 2)) / 1e6;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool whole = app.arguments().contains(QStringLiteral("--whole"));
    const QString line = QStringLiteral("www.a.b ").repeated(8) + QLatin1Char('\n');
    const QString markdown = line.repeated(400 * 1024 / int(line.size()) + 1);
    const TextMessage message(1, 1, 1, 0, TextMessageType::Regular, TextMarkupType::TextMarkdown, markdown,
                              TextMessageProperties(), 0, 0);
    // The text holds no user tags, so the body never asks the engine for a user.
    const TextMessageUtil util(nullptr);

    QTextStream out(stdout);
    std::vector<qint64> times;
    qsizetype bodySize = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        bodySize = util.plainTextBody(message).size();
        times.push_back(timer.nsecsElapsed());
    }
    out << "message: " << markdown.size() << " UTF-16 units of Markdown, body " << bodySize << " units\n";
    out << "plainTextBody, median of " << kRuns << ": " << medianMillis(times) << " ms\n";

    if (whole) {
        QElapsedTimer timer;
        timer.start();
        const QString text = StringUtil::htmlToPlainText(Markdown2Html::convert(markdown));
        out << "whole text converted, once: " << double(timer.nsecsElapsed()) / 1e6 << " ms (" << text.size()
            << " units)\n";
    }
    return 0;
}
