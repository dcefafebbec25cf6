/*
 * Reads one description by its integer id, bound as a parameter rather than written into the SQL;
 * no row gives a null QString.
 */
#include "TB_Motivo_Cancelamento.Entity.h"

QString TTB_Motivo_CancelamentoDAL::GetDescricaoMotivoCancelamento(int Id_Motivo_Cancelamento)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("SELECT descricao FROM TB_Motivo_Cancelamento WHERE id_motivo_cancelamento=:pId_Motivo");
    qry->SetParam(QStringLiteral("pId_Motivo"), Id_Motivo_Cancelamento);
    qry->Open();
    return qry->Eof() ? QString() : qry->FieldAsString(QStringLiteral("descricao"));
}
