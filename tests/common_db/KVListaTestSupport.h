#pragma once

#include <QString>

// Set-up shared by the tests of the paged lists.
namespace kvlista {

// The name-order indexes of both beneficiary registers (ascending and descending on
// ID_OPERADORA, NOME, BENEFICIARIOID), each made only when no index on those columns in that
// direction exists yet (the schema upgrade may bring them).
void GarantirIndices();
// n rows of the table for the operator, BENEFICIARIOID from primeiroId on, named by the SQL
// expression nome over the counter i (default "NOME " and i with five digits); CPF is i with
// eleven digits, CCO i with twelve, situation "1" for even i and "3" for odd ones.
void Preencher(const QString& tabela, int n, const QString& operadora, int primeiroId = 1,
               const QString& nome = QStringLiteral("'NOME ' || LPAD(:i, 5, '0')"));

} // namespace kvlista
