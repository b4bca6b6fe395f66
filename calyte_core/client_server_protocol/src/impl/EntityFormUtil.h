#pragma once

#include "ArgList.h"
#include "ArgReader.h"

#include <QByteArray>
#include <QDebug>
#include <QList>

namespace client_server_protocol_impl {

// What every record and container encoding shares. A container form is an ArgList of
// ByteArray elements, one record form each; the readers log at most one critical line, the
// sequential reader's first error.
class EntityFormUtil
{
public:
    // Whether the reader went through its elements without error; logs that error otherwise.
    static bool checkReader(const ArgReader& reader)
    {
        if (!reader.hasError())
            return true;
        qCritical() << reader.errorText();
        return false;
    }

    template <typename Record, typename WriteRecord>
    static QByteArray toContainerForm(const QList<Record>& records, WriteRecord writeRecord)
    {
        ArgList args;
        for (const Record& record : records)
            args.appendByteArray(writeRecord(record));
        return args.data();
    }

    // Fills *records only on success; a record that fails has logged its own line.
    template <typename Record, typename ReadRecord>
    static bool fromContainerForm(const QByteArray& bytes, QList<Record>* records, ReadRecord readRecord)
    {
        ArgReader reader(bytes);
        if (!checkReader(reader))
            return false;
        QList<Record> result;
        while (reader.hasNext()) {
            const QByteArray recordBytes = reader.nextByteArray();
            if (!checkReader(reader))
                return false;
            Record record;
            if (!readRecord(recordBytes, &record))
                return false;
            result.append(record);
        }
        *records = std::move(result);
        return true;
    }
};

}  // namespace client_server_protocol_impl
