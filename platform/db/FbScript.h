#pragma once

// Runs an SQL script (the database creation and update scripts) statement by statement.
// Statements end with ";" or the terminator set by "SET TERM"; comments and quoted texts are
// respected. Every DDL statement is committed at once so that the next statements see its
// result; "COMMIT" and "ROLLBACK" end the transaction; isql settings such as "SET SQL
// DIALECT", "SET NAMES" and "SET AUTODDL" are skipped. The script runs without parameters:
// it is program text, never outside input. The end of the script commits.

#include <QString>
#include <QStringList>

class TFbTransaction;

class TFbScript
{
public:
    explicit TFbScript(TFbTransaction& transaction);

    void SetScript(const QString& script);
    // Reads the file; a UTF-8 or UTF-16 byte-order mark decides its encoding, else UTF-8.
    void LoadFromFile(const QString& fileName);
    [[nodiscard]] const QString& Script() const noexcept { return FScript; }

    void Execute();

    // The statements of a script text as they will be run, without terminators.
    [[nodiscard]] static QStringList SplitStatements(const QString& script);

private:
    TFbTransaction& FTransaction;
    QString FScript;
};
