/*
 * Turns script text into a list of statements and runs them in order in the caller's transaction.
 * SetScript or LoadFromFile fills FScript; Execute cuts it with SplitStatements, then skips, acts
 * on or refuses a statement by its first words and sends the rest to the server. Those checks need
 * the comments and outer blanks gone, which the splitter sees to, as their patterns begin at the
 * first character. A failure ends the run by exception, and work committed before it stays.
 */
#include "platform/db/FbScript.h"

#include "platform/db/FbDatabase.h"
#include "platform/db/FbInternal.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <ibase.h>

using namespace Firebird;
using ox::fb::Guard;
using ox::fb::TStatus;

TFbScript::TFbScript(TFbTransaction& transaction)
    : FTransaction(transaction)
{ }

void TFbScript::SetScript(const QString& script)
{
    FScript = script;
}

void TFbScript::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot read script %1").arg(fileName));
    const QByteArray data = file.readAll();
    auto encoding = QStringConverter::encodingForData(data);
    QStringDecoder decoder(
        encoding.value_or(QStringConverter::Utf8), QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder(data);
    // The decoder was told to keep a byte-order mark as U+FEFF. Left in, it would survive trimming
    // and keep the patterns from matching the first statement.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    FScript = text;
}

// Quotes and comments are tested before the terminator, so one inside them does not cut. In "SET
// TERM ^ ;" the ";" flushes "SET TERM ^", which makes "^" the terminator and is not returned;
// semicolons in a procedure body then stay in it until "SET TERM ; ^".
QStringList TFbScript::SplitStatements(const QString& script)
{
    static const QRegularExpression setTerm(
        QStringLiteral(R"(^SET\s+TERM\s+(\S+)\s*$)"), QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    auto flush = [&]() {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const auto m = setTerm.match(statement);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        statements.append(statement);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype start = i++;
            while (i < n) {
                if (script[i] == c) {
                    // A doubled quote does not end the text: 'it''s' is taken whole. A text left
                    // open runs to the end of the script.
                    if (i + 1 < n && script[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            current += script.mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i < n && script[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += u' ';
        } else if (script.mid(i, terminator.size()) == terminator) {
            i += terminator.size();
            flush();
        } else {
            current += c;
            ++i;
        }
    }
    // The last statement needs no terminator.
    flush();
    return statements;
}

void TFbScript::Execute()
{
    // SET statements not listed go to the server: SET STATISTICS does not match STATS.
    static const QRegularExpression skipped(
        QStringLiteral(
            R"(^SET\s+(SQL\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|HEADING|WARNINGS|STATS|PLAN|COUNT|TIME)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(
        QStringLiteral(R"(^COMMIT(\s+WORK)?$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rollback(
        QStringLiteral(R"(^ROLLBACK(\s+WORK)?$)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression forbidden(
        QStringLiteral(R"(^(CREATE\s+DATABASE|CONNECT|DROP\s+DATABASE)\b)"),
        QRegularExpression::CaseInsensitiveOption);

    // Kept statements hold locks on the tables they name: the script may change them.
    FTransaction.Database().DropPreparedStatements();
    const QStringList statements = SplitStatements(FScript);
    for (const QString& statement : statements) {
        if (skipped.match(statement).hasMatch())
            continue;
        if (commit.match(statement).hasMatch()) {
            FTransaction.Commit();
            continue;
        }
        if (rollback.match(statement).hasMatch()) {
            FTransaction.Rollback();
            continue;
        }
        if (forbidden.match(statement).hasMatch())
            throw EFbError(
                QStringLiteral("Statement not allowed in a script: %1").arg(statement.left(40)), {},
                {}, 0);
        // Asked for before each statement sent, since a commit or rollback may have ended the
        // transaction.
        FTransaction.StartTransaction();
        bool ddl = false;
        Guard([&] {
            TStatus st;
            IAttachment* attachment = FTransaction.Database().Impl().Attachment;
            ITransaction* transaction = FTransaction.Impl().Transaction;
            IStatement* prepared = attachment->prepare(&st, transaction, 0,
                statement.toUtf8().constData(), SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_TYPE);
            try {
                ddl = prepared->getType(&st) == isc_info_sql_stmt_ddl;
                ox::fb::CountStatement();
                prepared->execute(&st, transaction, nullptr, nullptr, nullptr, nullptr);
                prepared->free(&st);
            } catch (...) {
                // A free that succeeds also releases the statement, so only the failure path does
                // it here.
                prepared->release();
                throw;
            }
        });
        // Done after the guarded block, when the statement has been freed.
        if (ddl)
            FTransaction.Commit();
    }
    FTransaction.Commit();
}
