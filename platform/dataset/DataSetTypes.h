#pragma once

#include <QFlags>
#include <QMetaType>
#include <QString>
#include <stdexcept>

namespace platform {

enum class DataSetState { Inactive, Browse, Edit, Insert, SetKey, CalcFields, Filter };

// What a dataset tells its data sources (and, through them, bound controls and details).
enum class DataEvent {
    FieldChange,      // one field of the active record changed (the field is given)
    RecordChange,     // the active record changed as a whole
    DataSetChange,    // rows, order or contents changed: redraw everything
    DataSetScroll,    // the current record moved
    LayoutChange,     // fields were added, removed or reconfigured
    UpdateRecord,     // post is about to happen: controls write their pending edits
    UpdateState,      // the state changed (edit, insert, browse, inactive)
    CheckBrowseMode,  // an operation needs browse mode: details settle their edits
};

enum class FieldType {
    Unknown,
    String,
    FixedChar,
    Guid,
    Memo,
    Blob,
    Graphic,
    Bytes,
    SmallInt,
    Word,
    Integer,
    LargeInt,
    AutoInc,
    Boolean,
    Float,
    Currency,  // exact: a 64-bit count of ten-thousandths
    Date,
    Time,
    DateTime,
    Aggregate,
    DataSet,    // nested rows
    Adt,        // a structured column: held as the driver reads it
    Reference,  // a reference to a row: held as the driver reads it
};

// Lookup: the value of a field of another dataset's record, found by this record's key
// fields (see Field::setLookupDataSet).
enum class FieldKind { Data, Calculated, InternalCalc, Aggregate, Lookup };

// How the resolver may use a field when it writes changes back.
enum class ProviderFlag {
    InUpdate = 0x1,  // written by INSERT and UPDATE
    InWhere = 0x2,   // compared with its original value in the WHERE of UPDATE and DELETE
    InKey = 0x4,     // part of the row's key
    Hidden = 0x8,    // travels with the row but is never shown
};
Q_DECLARE_FLAGS(ProviderFlags, ProviderFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(ProviderFlags)

enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
enum class UpdateKind { Modify, Insert, Delete };

// What a reconcile handler decides for a row that the database refused.
enum class ReconcileAction {
    Skip,     // leave the row and its change in the log
    Abort,    // stop reconciling; this row and the ones after it stay in the log
    Merge,    // keep the row's values and drop the change from the log
    Correct,  // the handler corrected the row; it stays in the log for the next apply
    Cancel,   // give the row its original values back
    Refresh,  // read the row again from the database and drop the change
};

enum class UpdateMode {
    WhereAll,      // every field flagged InWhere
    WhereChanged,  // key fields plus the fields that changed
    WhereKeyOnly,  // key fields only
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // a text key matches values that begin with it
};

struct FilterOptions {
    bool caseInsensitive = false;
    bool noPartialCompare =
        false;  // without it, 'abc*' in a filter matches texts beginning with abc
};

// An error of a dataset operation; the message names the dataset or field concerned.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }
    const QString& message() const { return message_; }

private:
    QString message_;
};

// Stops an operation without a message: whoever catches it says nothing to the user.
// Raised from a before-event it cancels the operation and leaves the dataset as it was.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abortSilently()
{
    throw SilentAbort();
}

QString fieldTypeName(FieldType type);
bool isTextType(FieldType type);         // String, FixedChar, Guid, Memo
bool isBinaryType(FieldType type);       // Blob, Graphic, Bytes
bool isIntegerType(FieldType type);      // SmallInt .. AutoInc
bool isDateTimeType(FieldType type);     // Date, Time, DateTime
bool isBlobType(FieldType type);         // Memo, Blob, Graphic: never compared in a WHERE
bool isDriverValueType(FieldType type);  // Adt, Reference: held as the driver reads them

// The field type that holds every value of a Qt type: texts String, whole numbers Integer
// up to 32 signed bits and LargeInt beyond (unsigned 32-bit ones included), reals Float,
// dates and times their own, bytes Blob; any other type String.
FieldType fieldTypeOf(QMetaType type);

}  // namespace platform
