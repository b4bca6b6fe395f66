/*
 * Extracts the code blocks of a Markdown document, reads commands or an HTTP answer out of a
 * block, and compares such an answer with what curl printed. blocksOf comes first; its blocks go
 * to commandsOf, or, when isAnswer accepts them, to answerOf, whose result compare takes together
 * with curl's output. Line numbers of the document travel through each step, so that a mismatch
 * points at the documented line it concerns. An ellipsis in the document means "anything here" in
 * header values, text bodies and JSON, but not in the status line. The functions keep no state
 * between calls beyond constant strings and patterns.
 */
#include "DocumentExamples.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

namespace document_test {

namespace {

const QString kEllipsis = QStringLiteral("...");
// What a bare "..." of a documented JSON body becomes before it is parsed.
const QString kAnyValue = QStringLiteral("\u0001any");
// Stands for further members or elements that the document leaves out. The leading control
// character keeps both markers apart from ordinary documented text.
const QString kMore = QStringLiteral("\u0001more");

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

bool isIndented(const QString& line)
{
    return line.startsWith(QLatin1String("    ")) || line.startsWith(QLatin1Char('\t'));
}

QString unindented(const QString& line)
{
    return line.startsWith(QLatin1Char('\t')) ? line.mid(1) : line.mid(4);
}

// "..." in the documented text stands for any text.
bool matchesShown(const QString& shown, const QString& actual)
{
    if (!shown.contains(kEllipsis))
        return shown == actual;
    // The pieces between ellipses are escaped before they are joined, so that only the ellipses
    // act as wildcards: "a.b...c" becomes "a\.b.*c", where the first dot matches just a dot. The
    // pattern is anchored at both ends, and an ellipsis may match nothing or run over several
    // lines.
    QStringList parts = shown.split(kEllipsis);
    for (QString& part : parts)
        part = QRegularExpression::escape(part);
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(parts.join(QStringLiteral(".*"))),
                                     QRegularExpression::DotMatchesEverythingOption);
    return pattern.match(actual).hasMatch();
}

// The documented body with each bare "..." made a JSON value: kAnyValue in place of a value, a
// member or element kMore elsewhere.
QString withEllipsesAsJson(const QString& body)
{
    QString json;
    // Innermost bracket last; it tells whether an ellipsis stands among the members of an object
    // or the elements of an array.
    QList<QChar> open;
    bool inString = false;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        // Text inside a string is copied as it is, so an ellipsis there stays and is handled later
        // by matchesShown. The character after a backslash is copied along with it, or an escaped
        // quote would end the string too early.
        if (inString) {
            json += c;
            if (c == QLatin1Char('\\') && i + 1 < body.size())
                json += body.at(++i);
            else if (c == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inString = true;
        } else if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
            open.append(c);
        } else if ((c == QLatin1Char('}') || c == QLatin1Char(']')) && !open.isEmpty()) {
            open.removeLast();
        } else if (body.mid(i, 3) == kEllipsis) {
            // What has been written so far decides the place: after a colon a value is missing,
            // otherwise a member or an element. So {"id": ..., ...} gets the kAnyValue string as
            // the value of "id", then a member named kMore.
            const QString before = json.trimmed();
            if (before.endsWith(QLatin1Char(':')))
                json += QLatin1Char('"') + kAnyValue + QLatin1Char('"');
            else if (!open.isEmpty() && open.last() == QLatin1Char('{'))
                json += QLatin1Char('"') + kMore + QStringLiteral("\": true");
            else
                json += QLatin1Char('"') + kMore + QLatin1Char('"');
            // With the loop's own step this passes all three dots.
            i += 2;
            continue;
        }
        json += c;
    }
    return json;
}

// Renders a value for a mismatch message, cut after 200 characters.
QString shortText(const QJsonValue& value)
{
    QString text;
    if (value.isObject() || value.isArray()) {
        text = QString::fromUtf8(value.isObject() ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
                                                  : QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    } else if (value.isString()) {
        text = QLatin1Char('"') + value.toString() + QLatin1Char('"');
    } else if (value.isUndefined()) {
        text = QStringLiteral("nothing");
    } else {
        // QJsonDocument takes only an object or an array at the top, so a number, boolean or null
        // is wrapped in an array and the brackets are cut off again: [5] gives 5.
        text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact)).chopped(1).mid(1);
    }
    return text.size() > 200 ? text.left(200) + kEllipsis : text;
}

// Walks both values together and appends a line for each difference instead of stopping at the
// first. The path grows on the way down, as in ".users[0].name", and is empty for the body itself.
void compareJson(const QJsonValue& shown, const QJsonValue& actual, const QString& path, QStringList* differences)
{
    const auto differ = [&](const QString& what) {
        differences->append((path.isEmpty() ? QStringLiteral("the body") : path) + QStringLiteral(": ") + what);
    };
    // Any type will do here, null included, but the member has to exist: looking up an absent key
    // yields an undefined value.
    if (shown.isString() && shown.toString() == kAnyValue) {
        if (actual.isUndefined())
            differ(QStringLiteral("missing"));
        return;
    }
    // Also catches a documented member that is absent from the answer, which is then reported as
    // answered "nothing". The branches below can rely on equal types.
    if (shown.type() != actual.type()) {
        differ(QStringLiteral("documented ") + shortText(shown) + QStringLiteral(", answered ") + shortText(actual));
        return;
    }
    if (shown.isObject()) {
        const QJsonObject shownObject = shown.toObject();
        const QJsonObject actualObject = actual.toObject();
        for (auto it = shownObject.begin(); it != shownObject.end(); ++it) {
            if (it.key() != kMore)
                compareJson(it.value(), actualObject.value(it.key()), path + QLatin1Char('.') + it.key(), differences);
        }
        // Without an ellipsis the documented object is taken as complete, so additional answered
        // members are differences.
        if (!shownObject.contains(kMore)) {
            for (const QString& key : actualObject.keys()) {
                if (!shownObject.contains(key))
                    differ(QStringLiteral("answered also \"") + key
                           + QStringLiteral("\", which is not shown (nor a \"...\")"));
            }
        }
    } else if (shown.isArray()) {
        QJsonArray shownArray = shown.toArray();
        const QJsonArray actualArray = actual.toArray();
        // Only a marker in the last place opens the array's end. It is removed before counting:
        // [1, ...] asks for at least one element, [1] for exactly one.
        const bool more = !shownArray.isEmpty() && shownArray.last() == QJsonValue(kMore);
        if (more)
            shownArray.removeLast();
        if (more ? actualArray.size() < shownArray.size() : actualArray.size() != shownArray.size())
            differ(QStringLiteral("documented %1%2 elements, answered %3")
                       .arg(more ? QStringLiteral("at least ") : QString())
                       .arg(shownArray.size())
                       .arg(actualArray.size()));
        // The common leading elements are compared even when the counts differ.
        for (qsizetype i = 0; i < qMin(shownArray.size(), actualArray.size()); ++i)
            compareJson(shownArray.at(i), actualArray.at(i), path + QStringLiteral("[%1]").arg(i), differences);
    } else if (shown.isString() ? !matchesShown(shown.toString(), actual.toString()) : shown != actual) {
        differ(QStringLiteral("documented ") + shortText(shown) + QStringLiteral(", answered ") + shortText(actual));
    }
}

}  // namespace

// Finds fenced and indented blocks. An example mark goes to the next block: blank lines between
// them keep it, any other line of text drops it, and a block uses it up.
QList<Block> blocksOf(const QString& markdown)
{
    static const QRegularExpression fence(QStringLiteral("^```\\s*(\\S*)\\s*$"));
    static const QRegularExpression exampleMark(QStringLiteral("^<!--\\s*example\\s+(.*?)\\s*-->$"));
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    QList<Block> blocks;
    QString mark;
    // An indented line opens a block only after a blank line or at the start of the document;
    // elsewhere it continues a paragraph or list.
    bool afterBlank = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const QRegularExpressionMatch opening = fence.match(line);
        if (opening.hasMatch()) {
            Block block{int(i) + 2, {}, opening.captured(1), mark};
            for (++i; i < lines.size() && !lines.at(i).startsWith(QLatin1String("```")); ++i)
                block.lines.append(lines.at(i));
            blocks.append(block);
            mark.clear();
            afterBlank = false;
        } else if (afterBlank && isIndented(line) && !isBlank(line)) {
            // Blank lines belong to the block while indented lines follow them.
            qsizetype end = i;
            for (qsizetype j = i; j < lines.size() && (isBlank(lines.at(j)) || isIndented(lines.at(j))); ++j) {
                if (!isBlank(lines.at(j)))
                    end = j + 1;
            }
            Block block{int(i) + 1, {}, QString(), mark};
            for (; i < end; ++i)
                block.lines.append(isBlank(lines.at(i)) ? QString() : unindented(lines.at(i)));
            // The loop above stops one past the block, and the outer loop steps on by itself;
            // without this the line after the block would be skipped.
            --i;
            blocks.append(block);
            mark.clear();
            afterBlank = false;
        } else if (isBlank(line)) {
            afterBlank = true;
        } else {
            const QRegularExpressionMatch marked = exampleMark.match(line.trimmed());
            mark = marked.hasMatch() ? marked.captured(1) : QString();
            afterBlank = false;
        }
    }
    return blocks;
}

// Joins lines ending in a backslash into one command, with a single space at each joint, and gives
// it the number of its first line. Blank lines and lines starting with # are left out, unless they
// continue a command.
QList<Command> commandsOf(const Block& block)
{
    QList<Command> commands;
    bool continuing = false;
    for (qsizetype i = 0; i < block.lines.size(); ++i) {
        QString text = block.lines.at(i);
        const bool continues = text.endsWith(QLatin1Char('\\'));
        if (continues)
            text.chop(1);
        if (continuing)
            commands.last().text += QLatin1Char(' ') + text.trimmed();
        else if (!isBlank(text) && !text.trimmed().startsWith(QLatin1Char('#')))
            commands.append({block.line + int(i), text.trimmed()});
        else
            continue;
        continuing = continues;
    }
    return commands;
}

bool isAnswer(const Block& block)
{
    return !block.lines.isEmpty() && block.lines.first().startsWith(QLatin1String("HTTP/"));
}

// Splits the block into status line, headers up to the first blank line, and body after the blank
// lines. Without a body, the body text stays empty, which makes compare ignore the answered one.
DocumentedAnswer answerOf(const Block& block)
{
    DocumentedAnswer answer;
    answer.line = block.line;
    answer.statusLine = block.lines.value(0).trimmed();
    qsizetype i = 1;
    for (; i < block.lines.size() && !isBlank(block.lines.at(i)); ++i)
        answer.headers.append({block.line + int(i), block.lines.at(i).trimmed()});
    for (; i < block.lines.size() && isBlank(block.lines.at(i)); ++i) {
    }
    if (i < block.lines.size()) {
        answer.bodyLine = block.line + int(i);
        answer.body = block.lines.mid(i).join(QLatin1Char('\n')).trimmed();
    }
    return answer;
}

// Expects curl's output with the response head in front of the body. Returns an empty list when
// the answer agrees with the document.
QList<Mismatch> compare(const DocumentedAnswer& documented, const QByteArray& curlOutput)
{
    // The last head but those of interim (1xx) answers, and what follows it.
    QByteArray rest = curlOutput;
    QList<QByteArray> head;
    while (rest.startsWith("HTTP/")) {
        // An output such as "100 Continue" followed by "200 OK" goes round twice, and the second
        // head replaces the first. If no blank line ends a head, everything left counts as head
        // and the body is empty.
        const qsizetype end = rest.indexOf("\r\n\r\n");
        head = (end < 0 ? rest : rest.left(end)).split('\n');
        rest = end < 0 ? QByteArray() : rest.mid(end + 4);
        if (!head.first().split(' ').value(1).startsWith('1'))
            break;
    }
    if (head.isEmpty())
        return {{documented.line,
                 QStringLiteral("no answer; curl printed: ") + QString::fromUtf8(curlOutput.left(500))}};

    QList<Mismatch> mismatches;
    const QString statusLine = QString::fromUtf8(head.first()).trimmed();
    if (statusLine != documented.statusLine)
        mismatches.append({documented.line, QStringLiteral("answered \"%1\"").arg(statusLine)});

    QStringList headers;
    for (qsizetype i = 1; i < head.size(); ++i)
        headers.append(QString::fromUtf8(head.at(i)).trimmed());
    // Only documented headers are looked for; others in the answer are not reported. Names are
    // compared without regard to case, and of a repeated header one fitting value is enough. The
    // value is all that follows the first colon, so colons inside it survive.
    for (const Command& shown : documented.headers) {
        const QString name = shown.text.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString value = shown.text.section(QLatin1Char(':'), 1).trimmed();
        bool found = false;
        for (const QString& header : headers) {
            found = header.section(QLatin1Char(':'), 0, 0).trimmed().compare(name, Qt::CaseInsensitive) == 0
                    && matchesShown(value, header.section(QLatin1Char(':'), 1).trimmed());
            if (found)
                break;
        }
        if (!found)
            mismatches.append(
                {shown.line, QStringLiteral("no such header; the answer's head:\n") + headers.join('\n')});
    }

    if (documented.body.isEmpty())
        return mismatches;
    const QString body = QString::fromUtf8(rest).trimmed();
    // A body that opens with neither brace nor bracket is compared as plain text, with surrounding
    // whitespace removed on both sides.
    if (!documented.body.startsWith(QLatin1Char('{')) && !documented.body.startsWith(QLatin1Char('['))) {
        if (!matchesShown(documented.body, body))
            mismatches.append({documented.bodyLine, QStringLiteral("answered the body \"%1\"").arg(body.left(500))});
        return mismatches;
    }
    QJsonParseError error;
    const QJsonDocument shown = QJsonDocument::fromJson(withEllipsesAsJson(documented.body).toUtf8(), &error);
    if (shown.isNull()) {
        mismatches.append(
            {documented.bodyLine, QStringLiteral("the documented body is no JSON: ") + error.errorString()});
        return mismatches;
    }
    const QJsonDocument actual = QJsonDocument::fromJson(rest);
    if (actual.isNull()) {
        mismatches.append({documented.bodyLine, QStringLiteral("answered a body that is no JSON: ") + body.left(500)});
        return mismatches;
    }
    QStringList differences;
    // Either side may be an object or an array; if they disagree, compareJson reports it as a
    // difference of type.
    compareJson(shown.isObject() ? QJsonValue(shown.object()) : QJsonValue(shown.array()),
                actual.isObject() ? QJsonValue(actual.object()) : QJsonValue(actual.array()), QString(), &differences);
    for (const QString& difference : differences)
        mismatches.append({documented.bodyLine, difference});
    return mismatches;
}

}  // namespace document_test
