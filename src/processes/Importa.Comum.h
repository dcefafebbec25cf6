#pragma once

#include <QString>

#include "KV.Patterns.h"

// What the import processes share: the working context and the observers' cancel answer.
namespace KVImporta {

// The application variable as text ("id_operadora", "id_trimestre").
QString Variavel(const QString& nome);
// The observer asked to stop (read between notifications too).
bool Cancelado(const TSubject& subject);
// The base table of the regulator's copy of the data module ("Beneficiario_ans" when none).
QString TabelaBaseANS();
// The text of the exception's class, for the composed messages.
QString ClasseDe(const std::exception& e);
QString MensagemDe(const std::exception& e);

} // namespace KVImporta
