/*
 * Reads a table or view of the configuration database into memory and lets callers move a cursor
 * over its rows, find a row by an integer criterion, and add, change or delete rows of a table.
 * Opening asks the connection for the object's type, requires an act for a table, and load runs
 * one SELECT that fills m_Fields and m_Rows; a table's rows carry their rowid and come in rowid
 * order. Edits gather in m_Edit and m_Changed until Update writes only the changed columns;
 * moving, finding or adding first writes a pending edit. A written row is marked stale and read
 * back by rowid when it is next read, and each successful write is noted on the connection as its
 * own.
 */
#include "ADORecordset.h"

#include "ADOConnection.h"
#include "DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

namespace {

// The alias of a table's rowid: it is column 0 of the SELECT, so a table's fields start at column
// 1.
const QString kRowIdAlias = QStringLiteral("pelvaro_rowid");
// SQLite's code for a statement it cannot make (a table or column missing).
constexpr int kSqliteError = 1;

// "Name=123" or "Name=-123": a plain field name, "=", an optional minus and
// decimal digits in the 32-bit range; nothing else, no blanks.
bool parseCriterion(const QString &criterion, QString &field, qint64 &value)
{
    // eq <= 0 rejects both a text without "=" (-1) and an empty field name ("=5" gives 0).
    const qsizetype eq = criterion.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    field = criterion.left(eq);
    if (!ADOConnection::IsPlainIdentifier(field))
        return false;
    const QString digits = criterion.mid(eq + 1);
    qsizetype start = 0;
    if (digits.startsWith(QLatin1Char('-')))
        start = 1;
    // Rejects "ID=" and "ID=-", and more than 10 digits. "ID=-2147483648" passes the range check
    // below, while "ID=2147483648" parses but fails it.
    if (digits.size() == start || digits.size() - start > 10)
        return false;
    for (qsizetype i = start; i < digits.size(); ++i) {
        if (digits[i] < QLatin1Char('0') || digits[i] > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    value = digits.toLongLong(&ok);
    return ok && value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

// A real matches by value (3.0 matches 3); text and blobs never match, even when they hold digits;
// null never matches; any other type matches when it converts to the same integer.
bool equalsInteger(const QVariant &v, qint64 target)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble() == static_cast<double>(target);
    case QMetaType::QString:
    case QMetaType::QByteArray: return false;
    default: {
        bool ok = false;
        const qlonglong x = v.toLongLong(&ok);
        return ok && x == target;
    }
    }
}

} // namespace

// Covers both a closed recordset (no connection) and a connection closed beneath an open
// recordset.
void ADORecordset::requireOpen() const
{
    if (m_Connection == nullptr)
        throw DatabaseError(QStringLiteral("The recordset is closed"));
    if (!m_Connection->IsOpen())
        throw DatabaseError(QStringLiteral("The configuration database is not open"));
}

// The end position m_Rows.size(), reached by MoveNext from the last row or by a Find that matches
// nothing, has no current row.
void ADORecordset::requireCurrent() const
{
    requireOpen();
    if (m_Pos < 0 || m_Pos >= m_Rows.size())
        throw DatabaseError(QStringLiteral("No current row in %1 (the cursor is at the end)").arg(m_Source));
}

void ADORecordset::Open(const QString &source, ADOConnection &connection)
{
    Close();
    open(source, connection);
}

// The filter takes only the "Name=integer" form that Find takes; load binds the value rather than
// pasting it.
void ADORecordset::Open(const QString &source, ADOConnection &connection, const QString &filter)
{
    Close();
    QString field;
    qint64 value = 0;
    if (!parseCriterion(filter, field, value))
        throw DatabaseError(QStringLiteral("Filter not understood: %1").arg(filter));
    m_FilterField = field;
    m_FilterValue = value;
    open(source, connection);
}

// Loads the columns but no rows (WHERE 0), so adding to a large table reads nothing. A view is
// refused after opening because only a table can be written.
void ADORecordset::OpenForAdding(const QString &source, ADOConnection &connection)
{
    Close();
    m_NoRows = true;
    open(source, connection);
    if (m_ReadOnly) {
        Close();
        throw DatabaseError(QStringLiteral("%1 cannot be changed").arg(source));
    }
}

void ADORecordset::open(const QString &source, ADOConnection &connection)
{
    if (!connection.IsOpen())
        throw DatabaseError(QStringLiteral("The configuration database is not open"));
    // ObjectType throws when the schema cannot be read; an empty answer means no table or view has
    // exactly this name, and that is reported as a damaged database.
    const QString type = connection.ObjectType(source);
    if (type.isEmpty())
        throw DatabaseError(QStringLiteral("The configuration database has no table %1").arg(source),
                            DatabaseFailure::Damaged);
    // A table holds configurations' rows: read inside an act only.
    if (type == QLatin1String("table"))
        connection.RequireAct(source);
    // These members are set before load because load reads them; if load fails, Close resets them,
    // so the recordset ends up closed rather than half open.
    m_Connection = &connection;
    m_Source = source;
    m_ReadOnly = type != QLatin1String("table");
    try {
        load();
    } catch (...) {
        Close();
        throw;
    }
}

// After Close, Eof and Bof are true and RecordCount is -1. A pending edit is dropped without being
// written.
void ADORecordset::Close()
{
    m_Connection = nullptr;
    m_Source.clear();
    m_Fields.clear();
    m_Rows.clear();
    m_Pos = 0;
    m_ReadOnly = false;
    m_FilterField.clear();
    m_FilterValue = 0;
    m_NoRows = false;
    CancelUpdate();
}

void ADORecordset::load()
{
    // The second argument false fetches the named QtSql connection without opening it again.
    QSqlQuery q(QSqlDatabase::database(m_Connection->QtConnectionName(), false));
    q.setForwardOnly(true);
    QString where;
    if (m_NoRows)
        where = QStringLiteral(" WHERE 0");
    else if (!m_FilterField.isEmpty())
        where = QStringLiteral(" WHERE %1 = ?").arg(ADOConnection::Quoted(m_FilterField));
    // A view is read as it is, with no rowid and no order. A table's SELECT puts the rowid alias
    // first and orders by rowid.
    const QString sql = m_ReadOnly ? QStringLiteral("SELECT * FROM %1%2").arg(ADOConnection::Quoted(m_Source), where)
                                   : QStringLiteral("SELECT rowid AS %1, * FROM %2%3 ORDER BY rowid")
                                         .arg(kRowIdAlias, ADOConnection::Quoted(m_Source), where);
    if (!q.prepare(sql)) {
        // The statement names only a table or view the schema holds: when
        // SQLite cannot make it, that view reads a table or column the
        // database lacks.
        const QSqlError error = q.lastError();
        // SQLite's primary code 1 when preparing means it cannot make the statement.
        if (DatabaseError::PrimaryCode(error) == kSqliteError)
            throw DatabaseError(QStringLiteral("%1 cannot be read: %2").arg(m_Source, error.text()),
                                DatabaseFailure::Damaged);
        throw m_Connection->Failure(m_Source, error);
    }
    if (!m_NoRows && !m_FilterField.isEmpty())
        q.addBindValue(m_FilterValue);
    if (!q.exec())
        throw m_Connection->Failure(m_Source, q.lastError());
    const QSqlRecord rec = q.record();
    // For a table, column 0 is the rowid alias and is kept out of the fields.
    const int first = m_ReadOnly ? 0 : 1;
    m_Fields.clear();
    for (int i = first; i < rec.count(); ++i)
        m_Fields << rec.fieldName(i);
    m_Rows.clear();
    while (q.next()) {
        Row row;
        // A view's rows get rowid 0; they are never written, because every write refuses a
        // read-only recordset.
        row.rowid = m_ReadOnly ? 0 : q.value(0).toLongLong();
        row.values.reserve(m_Fields.size());
        for (int i = first; i < rec.count(); ++i)
            row.values << q.value(i);
        m_Rows << row;
    }
    // A row that cannot be read (a disk that stops answering half-way) also
    // ends the loop: that is a failure, not the last row.
    if (q.lastError().isValid()) {
        m_Rows.clear();
        m_Pos = 0;
        throw m_Connection->Failure(m_Source, q.lastError());
    }
    m_Pos = 0;
}

// Reads a written row back by its rowid. SELECT * lists the table's columns in the same order that
// load's columns follow the alias, so the values line up with m_Fields. A row that is no longer
// there throws.
ADORecordset::Row ADORecordset::readRow(qint64 rowid) const
{
    QSqlQuery q(QSqlDatabase::database(m_Connection->QtConnectionName(), false));
    q.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(ADOConnection::Quoted(m_Source)));
    q.addBindValue(rowid);
    if (!q.exec())
        throw m_Connection->Failure(m_Source, q.lastError());
    if (!q.next())
        throw DatabaseError(QStringLiteral("%1: the row just written cannot be read back").arg(m_Source));
    Row row;
    row.rowid = rowid;
    for (int i = 0; i < m_Fields.size(); ++i)
        row.values << q.value(i);
    return row;
}

// A stale row is replaced in place by a fresh read on its first access, so a save that writes
// column after column reads the row only once.
const ADORecordset::Row &ADORecordset::row(int position) const
{
    Row &r = m_Rows[position];
    if (r.stale)
        r = readRow(r.rowid);
    return r;
}

// Drops a pending edit and re-reads with the same filter or no-rows setting. A table requires an
// act again.
void ADORecordset::Requery()
{
    requireOpen();
    if (!m_ReadOnly)
        m_Connection->RequireAct(m_Source);
    CancelUpdate();
    load();
}

bool ADORecordset::Eof() const
{
    return m_Connection == nullptr || m_Pos >= m_Rows.size();
}

bool ADORecordset::Bof() const
{
    return m_Connection == nullptr || m_Rows.isEmpty() || m_Pos < 0;
}

// Returns -1 when closed; otherwise it counts the loaded rows together with rows added since.
std::int32_t ADORecordset::RecordCount() const
{
    return m_Connection == nullptr ? -1 : static_cast<std::int32_t>(m_Rows.size());
}

// Writes a pending edit before the cursor leaves its row, so the change is not lost on a move.
void ADORecordset::flushPending()
{
    if (EditPending())
        Update();
}

void ADORecordset::MoveFirst()
{
    requireOpen();
    flushPending();
    m_Pos = 0;
}

// Stepping from the last row onto the end position is allowed and makes Eof true; only a step from
// the end itself throws.
void ADORecordset::MoveNext()
{
    requireOpen();
    flushPending();
    if (m_Pos >= m_Rows.size())
        throw DatabaseError(QStringLiteral("MoveNext past the end of %1").arg(m_Source));
    ++m_Pos;
}

void ADORecordset::Find(const QString &criterion)
{
    requireOpen();
    QString field;
    qint64 target = 0;
    if (!parseCriterion(criterion, field, target))
        throw DatabaseError(QStringLiteral("Search criterion not understood: %1").arg(criterion));
    const int index = checkedIndex(field);
    flushPending();
    // The search starts at the current row and includes it, so a second Find without a move finds
    // the same row. For example, with ID values 4, 7, 7 and the cursor at 0, Find("ID=7") stops at
    // 1 both times. A field name that does not exist throws before any pending edit is written.
    for (int i = qMax(m_Pos, 0); i < m_Rows.size(); ++i) {
        if (equalsInteger(row(i).values[index], target)) {
            m_Pos = i;
            return;
        }
    }
    // When nothing matches, the cursor goes to the end, so Eof is true.
    m_Pos = static_cast<int>(m_Rows.size());
}

void ADORecordset::AddNew()
{
    requireOpen();
    if (m_ReadOnly)
        throw DatabaseError(QStringLiteral("%1 cannot be changed").arg(m_Source));
    flushPending();
    m_Adding = true;
    // The edit buffer holds one null per field. Only the fields that are set get written, and the
    // table gives the rest their defaults.
    m_Edit = QVector<QVariant>(m_Fields.size());
    m_Changed.clear();
}

void ADORecordset::CancelUpdate()
{
    m_Adding = false;
    m_Edit.clear();
    m_Changed.clear();
}

void ADORecordset::Update()
{
    requireOpen();
    if (!EditPending())
        return;
    m_Connection->RequireAct(m_Source);
    QSqlQuery q(QSqlDatabase::database(m_Connection->QtConnectionName(), false));
    QStringList columns;
    for (int i : m_Changed)
        columns << ADOConnection::Quoted(m_Fields[i]);
    // An add with no field set still inserts a row, using DEFAULT VALUES. Values are bound in
    // m_Changed order, followed by the rowid for an UPDATE.
    if (m_Adding) {
        if (columns.isEmpty()) {
            q.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(ADOConnection::Quoted(m_Source)));
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(ADOConnection::Quoted(m_Source), columns.join(QLatin1Char(',')),
                               marks.join(QLatin1Char(','))));
        }
    } else {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                      .arg(ADOConnection::Quoted(m_Source), sets.join(QLatin1Char(','))));
    }
    for (int i : m_Changed)
        q.addBindValue(m_Edit[i]);
    if (!m_Adding)
        q.addBindValue(m_Rows[m_Pos].rowid);
    // The edit is discarded before throwing, so a later move or Update does not send it again; the
    // cursor stays where it was.
    if (!q.exec()) {
        const QSqlError error = q.lastError();
        CancelUpdate();
        throw m_Connection->Failure(m_Source + QStringLiteral(": the row cannot be written"), error);
    }
    m_Connection->NoteOwnWrite();
    // The row is read back only when it is read: a save that writes column
    // after column does not read the row once per column.
    if (m_Adding) {
        Row added;
        // The new rowid is appended as a stale row and becomes the current row.
        added.rowid = q.lastInsertId().toLongLong();
        added.stale = true;
        CancelUpdate();
        m_Rows << added;
        m_Pos = static_cast<int>(m_Rows.size()) - 1;
    } else {
        CancelUpdate();
        m_Rows[m_Pos].stale = true;
    }
}

void ADORecordset::Delete()
{
    requireCurrent();
    if (m_ReadOnly)
        throw DatabaseError(QStringLiteral("%1 cannot be changed").arg(m_Source));
    m_Connection->RequireAct(m_Source);
    CancelUpdate();
    QSqlQuery q(QSqlDatabase::database(m_Connection->QtConnectionName(), false));
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(ADOConnection::Quoted(m_Source)));
    q.addBindValue(m_Rows[m_Pos].rowid);
    if (!q.exec())
        throw m_Connection->Failure(m_Source + QStringLiteral(": the row cannot be deleted"), q.lastError());
    m_Connection->NoteOwnWrite();
    // The cursor keeps its index, so it now stands on the following row, or at the end if the
    // deleted row was last.
    m_Rows.removeAt(m_Pos);
}

int ADORecordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_Fields.size(); ++i) {
        // Names match without regard to case, and the first match wins.
        if (m_Fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int ADORecordset::checkedIndex(const QString &name) const
{
    requireOpen();
    const int i = fieldIndex(name);
    if (i < 0)
        throw DatabaseError(QStringLiteral("The table %1 has no column %2").arg(m_Source, name),
                            DatabaseFailure::Damaged);
    return i;
}

void ADORecordset::checkPosition(int position) const
{
    requireOpen();
    if (position < 0 || position >= m_Fields.size())
        throw DatabaseError(QStringLiteral("The table %1 has no column at position %2").arg(m_Source).arg(position));
}

QString ADORecordset::FieldName(int position) const
{
    checkPosition(position);
    return m_Fields[position];
}

QVariant ADORecordset::Value(int position) const
{
    checkPosition(position);
    // While adding, every field reads from the edit (null if not yet set); for an existing row,
    // only changed fields do. Any other field reads the current row, reading it back first if it
    // is stale.
    if (m_Adding || !m_Changed.isEmpty()) {
        if (m_Adding || m_Changed.contains(position))
            return m_Edit[position];
    }
    requireCurrent();
    return row(m_Pos).values[position];
}

QVariant ADORecordset::Value(const QString &name) const
{
    return Value(checkedIndex(name));
}

void ADORecordset::SetValue(int position, const QVariant &value)
{
    checkPosition(position);
    if (m_ReadOnly)
        throw DatabaseError(QStringLiteral("%1 cannot be changed").arg(m_Source));
    // Changing an existing row needs a current row; its edit buffer is created on the first
    // change.
    if (!m_Adding) {
        requireCurrent();
        // Only the changed fields are read from the edit and written.
        if (m_Edit.isEmpty())
            m_Edit = QVector<QVariant>(m_Fields.size());
    }
    m_Edit[position] = value;
    // Each position is recorded once, so setting a field twice writes only its last value, once.
    if (!m_Changed.contains(position))
        m_Changed << position;
}

void ADORecordset::SetValue(const QString &name, const QVariant &value)
{
    SetValue(checkedIndex(name), value);
}
