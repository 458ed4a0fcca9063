#pragma once

#include <QString>

// Why a reply could not be read as a record: which rule broke, where, and in words.
// Thrown by the field readers and caught once, by toModel, which logs it.
struct DecodeError
{
    enum class Kind
    {
        TypeMismatch,
        ValueNotFound,
        KeyNotFound,
        DataCorrupted
    };

    Kind kind = Kind::DataCorrupted;
    QString path; // keys and list positions to the failing value, e.g. "data[3].more_url"
    QString description;

    QString kindName() const;
    // One-line form for the log: kind, path and description.
    QString toText() const;
};
