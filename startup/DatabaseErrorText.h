#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class DatabaseError;

// The string-table text of each kind of database failure: what is wrong
// and what to do ("|1" is the database file).
inline constexpr std::int32_t kTextDatabaseBusy = 1060;
inline constexpr std::int32_t kTextDatabaseFull = 1061;
inline constexpr std::int32_t kTextDatabaseReadOnly = 1062;
inline constexpr std::int32_t kTextConfigurationNotInArchive = 1063;
// The same of the configuration a command was chosen for (|1 its name).
inline constexpr std::int32_t kTextChosenNotInArchive = 1100;
// The setup read from an instrument and modified, when the file at the path
// now holds another one.
inline constexpr std::int32_t kTextInstrumentSetupNotInArchive = 1101;
// A command's change that went into a file another file replaced during it.
inline constexpr std::int32_t kTextDatabaseReplaced = 1103;
// A command's change that went into a file moved away during it, nothing in
// its place ("|2" where it is now), deleted during it, or moved to a place
// the program cannot tell.
inline constexpr std::int32_t kTextDatabaseMovedAway = 1104;
inline constexpr std::int32_t kTextDatabaseDeletedAway = 1105;
inline constexpr std::int32_t kTextDatabaseGoneAway = 1108;
inline constexpr std::int32_t kTextDatabaseDamaged = 1064;
inline constexpr std::int32_t kTextDatabaseOther = 1065;
inline constexpr std::int32_t kTextDatabaseNotRead = 1069;
inline constexpr std::int32_t kTextDatabaseNotWritten = 1090;
inline constexpr std::int32_t kTextDatabaseMoved = 1091;
inline constexpr std::int32_t kTextDatabaseNotCreated = 1092;
inline constexpr std::int32_t kTextDatabaseMissing = 1099;
inline constexpr std::int32_t kTextDatabaseDamagedAtReopening = 1086;
inline constexpr std::int32_t kTextDatabaseNoAccess = 1088;
// One configuration that cannot be used ("|1" its name, "|2" what is wrong:
// the value of a field, "|1" its caption, or its stored data as a whole).
inline constexpr std::int32_t kTextConfigurationUnusable = 1066;
inline constexpr std::int32_t kTextStoredValueUnusable = 1067;
inline constexpr std::int32_t kTextStoredRowsUnusable = 1068;

// What a command left undone, told after the failure that stopped it.
inline constexpr std::int32_t kTextNothingSaved = 1072;
inline constexpr std::int32_t kTextNothingTransferred = 1073;

// What the user reads of a database failure: the one text of its kind, the
// same on every road (its description is for the trace only). With an
// outcome, the road's own text follows it on a line of its own (not after a
// change that was made, in the file moved away: it did not fail to happen).
QString DatabaseErrorText(const DatabaseError &error);
QString DatabaseErrorText(const DatabaseError &error, const QString &outcome);
// The same made into a road's own text by told (what the command did not do
// added, or the road's sentence around it); a change that went into a file
// that left the path is done, and is told as it is, without told.
QString DatabaseErrorTextAs(const DatabaseError &error, const std::function<QString(const QString &)> &told);
// The same failure where the command offers Retry (a save the user stopped,
// of a kind that may pass): what is wrong, the outcome, then what to do
// before choosing Retry, in place of trying the command again. A kind that
// does not pass is told as DatabaseErrorText(error, outcome).
QString DatabaseRetryText(const DatabaseError &error, const QString &outcome);
// What Retry does there: the save made again (a store the user stopped),
// the modified setup sent (the write back to the instrument), or both (the
// save of the setup read from an instrument, which the send follows).
enum class RetryOf { Save, Send, SaveAndSend };
QString DatabaseRetryText(const DatabaseError &error, const QString &outcome, RetryOf retry);
// A text and what the command left undone, on two lines (outcome empty: the
// text alone).
QString WithOutcome(const QString &text, const QString &outcome);
