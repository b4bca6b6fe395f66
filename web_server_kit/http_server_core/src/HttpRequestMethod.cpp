/*
 * Translates between request methods and their names, in both directions through one constant
 * table.
 */
#include "HttpRequestMethod.h"

#include "EnumerationTable.h"

namespace {

// fromName() tries only the methods listed here, so a new enum value needs a row to be recognised.
constexpr auto kTable = makeEnumerationTable<HttpRequestMethod::Value>({
    {HttpRequestMethod::Get, "Get"},
    {HttpRequestMethod::Head, "Head"},
    {HttpRequestMethod::Post, "Post"},
    {HttpRequestMethod::Put, "Put"},
    {HttpRequestMethod::Delete, "Delete"},
    {HttpRequestMethod::Connect, "Connect"},
    {HttpRequestMethod::Options, "Options"},
    {HttpRequestMethod::Trace, "Trace"},
    {HttpRequestMethod::Patch, "Patch"},
});

}  // namespace

bool HttpRequestMethod::fromName(const QString& name, HttpRequestMethod* method)
{
    for (const HttpRequestMethod& candidate : kTable.toList<HttpRequestMethod>()) {
        // The table spells "Get" where a request line has "GET", so the comparison has to ignore
        // case.
        if (name.compare(candidate.name(), Qt::CaseInsensitive) == 0) {
            *method = candidate;
            return true;
        }
    }
    return false;
}

QString HttpRequestMethod::name() const
{
    return kTable.nameOrNumber(m_value);
}
