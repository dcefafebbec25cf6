#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <exception>
#include <functional>

#include "KV.System.Exceptions.h"

class QXmlStreamReader;
class TKVTransaction;

// What the processes of this library share: the regulator's copy's table, the message of an
// unexpected fault, and the check of an XML file's root element.
namespace KVProcesso {

// The base table of the regulator's copy of the data module ("Beneficiario_ans" when none).
QString TabelaBaseANS();

// An unexpected fault of a run as the one error a window catches (KVErroInesperado).
EKVException ErroInesperado(const QString& inicio, const QString& onde, const std::exception& e);

// The regulator's files (SIB and RPX) have the root "mensagemSIB", in no namespace or in the
// regulator's SIB namespace. Given the reader standing on the first element, the message that
// refuses the file, or the empty text when the root is right. `tipo` names the file expected
// ("um arquivo SIB (.sbx)").
QString ErroRaiz(const QXmlStreamReader& xml, const QString& nomeArquivo, const QString& tipo);

// Runs a DELETE (or an UPDATE whose condition excludes the rows already done) of `linhas` rows
// inside a batch transaction, KVData::kTamanhoLote rows at a time ("ROWS n" is appended), so the
// window is notified between chunks: `aCadaLote` gets the rows done so far and answers whether
// to go on. False when it answered no. Atomic with the rest of the transaction. When `aCadaLote`
// is a step's (TSubject::FaseEmLotes), each chunk's statement is watched for it (TKVVigiaFaixas).
bool ExecutarEmLotes(TKVTransaction& transacao, const QString& sql, const QVariantList& valores, qint64 linhas,
                     const std::function<bool(qint64 feitas)>& aCadaLote);

// Named values of a condition, in the order of its placeholders.
using TParametros = QList<QPair<QString, QVariant>>;

// The first column ("total") of a count with its named values bound.
qint64 Contar(const QString& sql, const TParametros& parametros);

} // namespace KVProcesso
