#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The examples of a Markdown document, read as a reader reads them: code blocks of commands, each
// curl call followed by a block of its documented answer.
namespace document_test {

// A fenced (```) code block, or one indented by four blanks.
struct Block
{
    int line = 0;  // of its first line, counted from 1
    QStringList lines;
    QString info;  // of a fence: "js", "text", ...
    QString mark;  // "not run: why", "run with the server stopped": the comment "<!-- example ... -->" before it
};

QList<Block> blocksOf(const QString& markdown);

// A command line of a block, with the lines that a trailing backslash continues.
struct Command
{
    int line = 0;
    QString text;
};

// Without blank and comment lines.
QList<Command> commandsOf(const Block& block);

// A block whose first line is a status line ("HTTP/1.1 200 OK"); then the headers that matter,
// and after a blank line the body: JSON, or the text of the file.
bool isAnswer(const Block& block);

struct DocumentedAnswer
{
    int line = 0;
    QString statusLine;
    QList<Command> headers;  // "Name: value"
    int bodyLine = 0;
    QString body;
};

DocumentedAnswer answerOf(const Block& block);

// What differs between the documented answer and the last answer of what `curl -i` or
// `curl -D -` printed, by the line of the document it concerns. In the documented answer "..."
// stands for any text in a header value or a string; in JSON, for any value in place of one, and
// for further members or elements as a member or the last element of its own (an object without
// one has exactly the members shown, an array exactly the elements). Headers not shown are not
// compared, and neither is a body that is not shown.
struct Mismatch
{
    int line = 0;
    QString text;
};

QList<Mismatch> compare(const DocumentedAnswer& documented, const QByteArray& curlOutput);

}  // namespace document_test
