/*
 * Keeps one yes/no flag per operator, stored as text in a row found by the operator number alone;
 * the competence plays no part. Reading takes a missing row as false, while writing looks for the
 * row first and then updates or inserts.
 */
#include "OperadoraOpcao.Entity.h"

#include "KV.System.Boolean.h"
#include "KV.Windows.Application.h"

bool TOperadoraOpcaoDAL::GetVerificarBaseANS()
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select VerificarBaseANS from OperadoraOpcao where OperadoraID = :pOperadoraID");
    qry->SetParam(QStringLiteral("pOperadoraID"), Par().Operadora);
    qry->Open();
    // The end test comes first so that the field is not read when there is no row.
    return !qry->Eof() && KVString::ToBoolean(qry->FieldAsString(QStringLiteral("VerificarBaseANS")));
}

void TOperadoraOpcaoDAL::SetVerificarBaseANS(bool VerificarBaseANS)
{
    const QString operadora = Par().Operadora;
    bool existe = false;
    {
        // The inner block ends the lookup query's life before the write command is created.
        auto qry = KVData::CreateQuery();
        qry->SQL() << QStringLiteral("Select * from OperadoraOpcao where OperadoraID = :pOperadoraID");
        qry->SetParam(QStringLiteral("pOperadoraID"), operadora);
        qry->Open();
        existe = !qry->Eof();
    }
    auto cmd = KVData::CreateQuery();
    if (existe)
        cmd->SQL() << QStringLiteral("update OperadoraOpcao set VerificarBaseANS = :pVerificar where OperadoraID = :pOperadoraID");
    else
        cmd->SQL() << QStringLiteral("insert into OperadoraOpcao (OperadoraID, VerificarBaseANS) values (:pOperadoraID, :pVerificar)");
    // Both statements use the same two parameter names, so this binding serves whichever was
    // chosen.
    cmd->SetParam(QStringLiteral("pVerificar"), KVBoolean::ToString(VerificarBaseANS));
    cmd->SetParam(QStringLiteral("pOperadoraID"), operadora);
    cmd->ExecSQL();
}
