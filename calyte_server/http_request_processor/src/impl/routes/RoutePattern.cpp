/*
 * Splits a path pattern into tokens once, then walks request paths against them from left to right
 * without backtracking. That works because parse accepts a field only when "/", "*" or the end
 * follows it, so a greedy scan stops exactly where the next token starts. match collects values
 * locally and hands them out at the end. indexKey gives the fixed prefix by which a table can find
 * the pattern without trying it.
 */
#include "RoutePattern.h"

namespace http_request_processor_impl {

const RouteArgs::Arg* RouteArgs::find(const char* name) const
{
    for (const Arg& arg : m_args) {
        if (arg.name == QLatin1String(name))
            return &arg;
    }
    return nullptr;
}

qint64 RouteArgs::id(const char* name) const
{
    const Arg* arg = find(name);
    // An unknown name is a programming error and stops a build with assertions; otherwise the id
    // reads as 0.
    Q_ASSERT_X(arg != nullptr, "RouteArgs::id", name);
    return arg != nullptr ? arg->id : 0;
}

QString RouteArgs::text(const char* name) const
{
    // No assertion here, so a text may be optional: a handler can serve one row with the field and
    // one without it.
    const Arg* arg = find(name);
    return arg != nullptr ? arg->text : QString();
}

RoutePattern::RoutePattern(const QString& pattern)
{
    m_isValid = parse(pattern);
    if (!m_isValid)
        m_tokens.clear();
}

// "/rooms/{roomId}/messages" becomes the literal "/rooms/", the id "roomId" and the literal
// "/messages". On failure some tokens may already be stored; the constructor clears them.
bool RoutePattern::parse(const QString& pattern)
{
    QString literal;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            if (i + 1 != pattern.size())
                return false;
            if (!literal.isEmpty())
                m_tokens.append({Token::Literal, literal});
            m_tokens.append({Token::Rest, QString()});
            // A pattern of "*" alone has no leading literal and is refused here.
            return m_tokens.first().kind == Token::Literal;
        }
        if (c != QLatin1Char('{')) {
            if (c == QLatin1Char('}'))
                return false;
            literal.append(c);
            continue;
        }
        // A field follows a literal that ends in "/".
        if (!literal.endsWith(QLatin1Char('/')))
            return false;
        m_tokens.append({Token::Literal, literal});
        literal.clear();
        const qsizetype end = pattern.indexOf(QLatin1Char('}'), i);
        if (end < 0)
            return false;
        const QString field = pattern.mid(i + 1, end - i - 1);
        const qsizetype colon = field.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? field : field.left(colon);
        if (name.isEmpty() || name.contains(QLatin1Char('{')))
            return false;
        if (colon < 0)
            m_tokens.append({Token::Id, name});
        else if (QStringView(field).mid(colon + 1) == QLatin1String("text"))
            m_tokens.append({Token::Text, name});
        else
            return false;
        // Jumps to the closing brace, so the loop goes on with the character behind the field.
        i = end;
        const bool atEnd = i + 1 == pattern.size();
        if (!atEnd && pattern.at(i + 1) != QLatin1Char('/') && pattern.at(i + 1) != QLatin1Char('*'))
            return false;
    }
    if (!literal.isEmpty())
        m_tokens.append({Token::Literal, literal});
    return !m_tokens.isEmpty() && m_tokens.first().kind == Token::Literal;
}

RoutePattern::Match RoutePattern::match(QStringView path, RouteArgs* args, QString* outOfRangeId) const
{
    if (!m_isValid)
        return Match::None;
    RouteArgs found;
    QString tooLarge;
    qsizetype pos = 0;
    for (const Token& token : m_tokens) {
        switch (token.kind) {
        case Token::Literal:
            // The length test keeps the reads at pos + i inside the path.
            if (path.size() - pos < token.value.size())
                return Match::None;
            for (qsizetype i = 0; i < token.value.size(); ++i) {
                const QChar expected = token.value.at(i);
                const QChar actual = path.at(pos + i);
                if (expected == QLatin1Char('?') ? actual == QLatin1Char('\n') : actual != expected)
                    return Match::None;
            }
            pos += token.value.size();
            break;
        case Token::Id: {
            const qsizetype start = pos;
            while (pos < path.size() && path.at(pos) >= QLatin1Char('0') && path.at(pos) <= QLatin1Char('9'))
                ++pos;
            if (pos == start)
                return Match::None;
            bool ok = false;
            const qint64 id = path.mid(start, pos - start).toLongLong(&ok, 10);
            // The characters are all digits, so the conversion can fail only on overflow, as for
            // 9223372036854775808. Matching goes on, because a path that later breaks the form
            // must still give None; the first id that is too large is the one reported.
            if (!ok && tooLarge.isNull())
                tooLarge = token.value;
            found.m_args.append({token.value, ok ? id : 0, QString()});
            break;
        }
        case Token::Text: {
            const qsizetype start = pos;
            while (pos < path.size() && path.at(pos) != QLatin1Char('/'))
                ++pos;
            if (pos == start)
                return Match::None;
            found.m_args.append({token.value, 0, path.mid(start, pos - start).toString()});
            break;
        }
        case Token::Rest:
            pos = path.size();
            break;
        }
    }
    // Without this test "/api/v1/rooms" would also accept "/api/v1/rooms/5".
    if (pos != path.size())
        return Match::None;
    // Neither output is touched before this point, so a caller can pass the same variables to the
    // next pattern after a None.
    if (!tooLarge.isNull()) {
        *outOfRangeId = tooLarge;
        return Match::IdOutOfRange;
    }
    *args = std::move(found);
    return Match::Matched;
}

QStringView RoutePattern::indexKeyOf(QStringView path)
{
    int slashes = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path.at(i) == QLatin1Char('/') && ++slashes == 4)
            return path.left(i);
    }
    return path;
}

QString RoutePattern::indexKey() const
{
    if (!m_isValid)
        return QString();
    const QString& head = m_tokens.first().value;
    // The head "/api/v1/rooms/" of "/api/v1/rooms/{roomId}" gives "/api/v1/rooms". A head
    // "/api/v1/rooms" followed by "*" has no single key, since "/api/v1/rooms2" would match it
    // too.
    const QStringView key = indexKeyOf(head);
    if (key.contains(QLatin1Char('?')))
        return QString();
    // Without a fourth "/" in the head, only a pattern that is nothing but the head has one key.
    if (key.size() == head.size() && m_tokens.size() > 1)
        return QString();
    return key.toString();
}

}  // namespace http_request_processor_impl
