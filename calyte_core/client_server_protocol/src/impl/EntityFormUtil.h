#pragma once

#include "ArgList.h"
#include "ArgReader.h"
#include "DecodingLog.h"

#include <QByteArray>
#include <QDebug>
#include <QList>
#include <type_traits>
#include <utility>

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
        if (client_server_protocol::DecodingLog::allowsReaderError())
            qCritical() << reader.errorText();
        return false;
    }

    // User and room pictures share one form: the owner's id, the image bytes, the properties
    // blob, the created and the last-modified time. A null picture is the empty form.
    template <typename Picture>
    static QByteArray toPictureForm(const Picture& picture, qint64 ownerId)
    {
        if (picture.isNull())
            return QByteArray();
        ArgList args;
        args.appendInt64(ownerId);
        args.appendByteArray(picture.imageData());
        args.appendByteArray(picture.properties().toByteArray());
        args.appendInt64(picture.createdUtcMillis());
        args.appendInt64(picture.lastModifiedUtcMillis());
        return args.data();
    }

    template <typename Picture>
    static bool fromPictureForm(const QByteArray& bytes, Picture* picture)
    {
        using Properties = std::decay_t<decltype(std::declval<const Picture&>().properties())>;
        if (bytes.isEmpty()) {
            *picture = Picture();
            return true;
        }
        ArgReader reader(bytes);
        const qint64 ownerId = reader.nextInt64();
        const QByteArray imageData = reader.nextByteArray();
        const QByteArray properties = reader.nextByteArray();
        const qint64 createdUtcMillis = reader.nextInt64();
        const qint64 lastModifiedUtcMillis = reader.nextInt64();
        if (!checkReader(reader))
            return false;
        *picture = Picture(ownerId, imageData, Properties::fromByteArray(properties), createdUtcMillis,
                           lastModifiedUtcMillis);
        return true;
    }

    template <typename Record, typename WriteRecord>
    static QByteArray toContainerForm(const QList<Record>& records, WriteRecord writeRecord)
    {
        ArgList args;
        for (const Record& record : records)
            args.appendByteArray(writeRecord(record));
        return args.data();
    }

    // The container form of the longest run of the first records whose form is no longer than
    // maxByteCount; a record that does not fit ends the run. *serializedCount, when given,
    // receives the number of records in the form.
    template <typename Record, typename WriteRecord>
    static QByteArray toContainerFormWithin(const QList<Record>& records, WriteRecord writeRecord, int maxByteCount,
                                            int* serializedCount)
    {
        if (serializedCount)
            *serializedCount = int(records.size());
        ArgList args;
        for (qsizetype i = 0; i < records.size(); ++i) {
            args.appendByteArray(writeRecord(records.at(i)));
            if (qint64(args.data().size()) > qint64(maxByteCount)) {
                args.removeLast();
                if (serializedCount)
                    *serializedCount = int(i);
                break;
            }
        }
        return args.data();
    }

    // Fills *records only on success; a record that fails has logged its own line. Quiet: the
    // reader's errors are not logged either, for forms whose callers log the refusal.
    enum class ReaderErrors { Logged, Quiet };
    template <typename Record, typename ReadRecord>
    static bool fromContainerForm(const QByteArray& bytes, QList<Record>* records, ReadRecord readRecord,
                                  ReaderErrors readerErrors = ReaderErrors::Logged)
    {
        const auto isReadable = [readerErrors](const ArgReader& reader) {
            return readerErrors == ReaderErrors::Logged ? checkReader(reader) : !reader.hasError();
        };
        ArgReader reader(bytes);
        if (!isReadable(reader))
            return false;
        QList<Record> result;
        while (reader.hasNext()) {
            const QByteArray recordBytes = reader.nextByteArray();
            if (!isReadable(reader))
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
