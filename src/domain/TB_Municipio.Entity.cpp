/*
 * Both lookups run the same join through Abrir and read its first row, differing only in the
 * columns they use.
 */
#include "TB_Municipio.Entity.h"

namespace {

std::unique_ptr<TKVQuery> Abrir(int id)
{
    auto qry = KVData::CreateQuery();
    // The inner join yields no row when id_uf has no match in TB_UF. Both tables have a descricao,
    // so the state's gets its own alias.
    qry->SQL() << QStringLiteral("SELECT TB_Municipio.id_municipio, TB_Municipio.descricao as Descricao, TB_Municipio.id_uf, "
                                 "TB_UF.descricao as Descricao_uf ")
               << QStringLiteral(" FROM TB_UF INNER JOIN TB_Municipio ON TB_UF.Id_UF = TB_Municipio.id_uf ")
               << QStringLiteral(" WHERE TB_Municipio.id_municipio=:pId_municipio ");
    qry->SetParam(QStringLiteral("pId_municipio"), id);
    qry->Open();
    return qry;
}

} // namespace

QString TTB_MunicipioDAL::GetDescricaoComUF(int Id_municipio)
{
    auto qry = Abrir(Id_municipio);
    if (qry->Eof())
        return QStringLiteral("?");
    // A row with "Campinas", "São Paulo" and "SP" gives "Campinas - São Paulo [SP]".
    return qry->FieldAsString(QStringLiteral("descricao")) + QStringLiteral(" - ")
           + qry->FieldAsString(QStringLiteral("Descricao_uf")) + QStringLiteral(" [") + qry->FieldAsString(QStringLiteral("id_uf"))
           + QStringLiteral("]");
}

QString TTB_MunicipioDAL::GetID_UFFromMunicipio(int Id_municipio)
{
    auto qry = Abrir(Id_municipio);
    return qry->Eof() ? QStringLiteral("?") : qry->FieldAsString(QStringLiteral("id_uf"));
}
