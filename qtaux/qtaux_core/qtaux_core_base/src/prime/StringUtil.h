#pragma once

#include <QString>
#include <QStringList>

class StringUtil
{
public:
    // Class part of a Q_FUNC_INFO text: the second-to-last "::" part. Classes outside any
    // namespace keep the signature's leading words ("QString Room").
    static QString shortClassNameFromFullMethodName(const QString& fullMethodName);
    // Everything in front of the method name, leading words included; a lookup key only.
    static QString fullClassNameFromFullMethodName(const QString& fullMethodName);
    // Splits at "\r\n", "\r" and "\n", keeping empty lines.
    static QStringList splitTextToLines(const QString& text);
    // Every tag becomes one blank, then every run of white space one blank; entities stay.
    static QString htmlToPlainText(const QString& html);
};
