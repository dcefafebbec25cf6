/*
 * Defines the movement's column table and derives everything else about the model from it. The
 * entity description, the field list and the generated checks all walk the same table, so a column
 * is added or changed there and in the matching class member. The table and the description are
 * built once, on first use, and shared from then on. The base rules class adds the starting values
 * of a new movement.
 */
#include "Movimento.Base.Entity.h"

const TKVColunas<TMovimentoModel>& TMovimentoModel::Colunas()
{
    // Order matters: descriptors, entity properties and alerts follow it. In ID_OPERADORA, 6 is
    // the stored size, 12 the display width and limite(6) the generated check, so an imported
    // value of 7 characters is cut to 6 while a typed one raises an alert. No column is marked
    // obrigatorio(), so the generated checks here concern length alone. caepfempresacontratante
    // has no limite() and so no length alert, though an import by layout still cuts it to 14; its
    // descriptor carries the upper-case name.
    static const TKVColunas<TMovimentoModel> colunas = {
        KVColInteiro("MovimentoID", &TMovimentoModel::MovimentoID, 10).caption("ID#").rotulo("ID#").chave(),
        KVColTexto("ID_OPERADORA", &TMovimentoModel::ID_OPERADORA, 6, 12).limite(6),
        KVColTexto("ID_TRIMESTRE", &TMovimentoModel::ID_TRIMESTRE, 6, 12).limite(6),
        KVColTexto("ID_BENEFICIARIO", &TMovimentoModel::ID_BENEFICIARIO, 30, 30).limite(30),
        KVColTexto("ID_TIPO_MOVIMENTO", &TMovimentoModel::ID_TIPO_MOVIMENTO, 1, 17).limite(1),
        KVColTexto("NOME", &TMovimentoModel::NOME, 70, 70).limite(70),
        KVColTexto("NOME_MAE_BENEFICIARIO", &TMovimentoModel::NOME_MAE_BENEFICIARIO, 70, 70).limite(70),
        KVColData("DATA_NASCIMENTO", &TMovimentoModel::DATA_NASCIMENTO, 15),
        KVColTexto("ID_SEXO", &TMovimentoModel::ID_SEXO, 1, 7).limite(1),
        KVColTexto("CPF", &TMovimentoModel::CPF, 11, 11).mascara("###.###.###-##;0; ").limite(11),
        KVColTexto("PIS_PASEP", &TMovimentoModel::PIS_PASEP, 11, 11).mascara("###########;0; ").limite(11),
        KVColTexto("TIPO_ENDERECO", &TMovimentoModel::TIPO_ENDERECO, 1, 13).limite(1),
        KVColTexto("ENDERECO", &TMovimentoModel::ENDERECO, 50, 50).limite(50),
        KVColTexto("NUMERO_ENDERECO", &TMovimentoModel::NUMERO_ENDERECO, 5, 15).mascara("#####;0; ").limite(5),
        KVColTexto("COMPLEMENTO_ENDERECO", &TMovimentoModel::COMPLEMENTO_ENDERECO, 15, 20).limite(15),
        KVColTexto("BAIRRO", &TMovimentoModel::BAIRRO, 30, 30).limite(30),
        KVColTexto("CEP", &TMovimentoModel::CEP, 8, 8).mascara("#####-###;0; ").limite(8),
        KVColInteiro("ID_MUNICIPIO", &TMovimentoModel::ID_MUNICIPIO, 12),
        KVColInteiro("ID_MUNICIPIO_RESIDENCIA", &TMovimentoModel::ID_MUNICIPIO_RESIDENCIA, 23),
        KVColInteiro("ID_RELACAO_DEPENDENCIA", &TMovimentoModel::ID_RELACAO_DEPENDENCIA, 22),
        KVColTexto("ID_BENEFICIARIO_TITULAR", &TMovimentoModel::ID_BENEFICIARIO_TITULAR, 30, 30).limite(30),
        KVColTexto("RESIDE_EXTERIOR", &TMovimentoModel::RESIDE_EXTERIOR, 1, 15).limite(1),
        KVColInteiro("TIPO_CONTRATACAO", &TMovimentoModel::TIPO_CONTRATACAO, 16),
        KVColData("DATA_ADESAO", &TMovimentoModel::DATA_ADESAO, 11),
        KVColData("DATA_CANCELAMENTO", &TMovimentoModel::DATA_CANCELAMENTO, 17),
        KVColInteiro("ID_MOTIVO_CANCELAMENTO", &TMovimentoModel::ID_MOTIVO_CANCELAMENTO, 22),
        KVColData("DATA_REATIVACAO", &TMovimentoModel::DATA_REATIVACAO, 15),
        KVColData("DATA_MIGRACAO", &TMovimentoModel::DATA_MIGRACAO, 13),
        KVColTexto("COBERTURA_PARCIAL", &TMovimentoModel::COBERTURA_PARCIAL, 1, 17).limite(1),
        KVColTexto("ITENS_EXCLUIDO_COBERTURA", &TMovimentoModel::ITENS_EXCLUIDO_COBERTURA, 1, 24).limite(1),
        KVColTexto("CNPJ_PLANO_COLETIVO", &TMovimentoModel::CNPJ_PLANO_COLETIVO, 14, 19).mascara("##.###.###/####-##;0; ").limite(14),
        KVColTexto("CEI_PLANO_COLETIVO", &TMovimentoModel::CEI_PLANO_COLETIVO, 14, 18).mascara("##############;0; ").limite(14),
        KVColTexto("caepfempresacontratante", &TMovimentoModel::caepfempresacontratante, 14, 18).descritor("CAEPFEMPRESACONTRATANTE").caption("CAEPF").rotulo("CAEPF").mascara("##############;0; "),
        KVColTexto("CCO", &TMovimentoModel::CCO, 12, 12).mascara("############;0; ").limite(12),
        KVColTexto("CNS", &TMovimentoModel::CNS, 15, 15).mascara("###############;0; ").limite(15),
        KVColTexto("RPS", &TMovimentoModel::RPS, 9, 9).mascara("#########;0; ").limite(9),
        KVColTexto("SCPA", &TMovimentoModel::SCPA, 20, 20).limite(20),
        KVColTexto("MOTIVO_NAO_ENVIO", &TMovimentoModel::MOTIVO_NAO_ENVIO, 2, 16).limite(2),
        KVColTexto("RPS_ORIGEM_PORTABILIDADE", &TMovimentoModel::RPS_ORIGEM_PORTABILIDADE, 9, 24).limite(9),
        KVColTexto("DECLARACAO_NASCIDO_VIVO", &TMovimentoModel::DECLARACAO_NASCIDO_VIVO, 11, 23).mascara("###########;0; ").limite(11),
        KVColTexto("REPAD", &TMovimentoModel::REPAD, 20, 20).mascara("####################;0; ").limite(20),
        KVColTexto("PROCESSADO", &TMovimentoModel::PROCESSADO, 1, 10).limite(1),
        KVColTexto("TemErro", &TMovimentoModel::TemErro, 1, 7).limite(1),
    };
    // A reference to the static table: KVEntityGenerico::Coluna hands out pointers into it, which
    // stay valid because it is neither copied nor rebuilt.
    return colunas;
}

const TKVEntityInfo& TMovimentoModel::StaticEntityInfo()
{
    // Building this calls Colunas(), which creates the column table if it is not there yet, so no
    // start-up order has to be kept. MovimentoID becomes the key, since it alone is marked
    // chave().
    static const TKVEntityInfo info = KVEntityInfoDe<TMovimentoModel>("TMovimentoModel");
    return info;
}

void TMovimentoModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}

// Changes just the members named here. The others, such as NOME, CPF and the dates, keep what they
// held, so a reused model has to be cleared before it gets its defaults.
void TMovimentoBaseBLL::GetDefaultValues(TMovimentoModel& model)
{
    model.ID_SEXO = QStringLiteral("1");
    model.TIPO_ENDERECO = QStringLiteral("1");
    // The zeros repeat the class's own initial values; they make a difference for a model that has
    // been filled before.
    model.ID_MUNICIPIO = 0;
    model.ID_MUNICIPIO_RESIDENCIA = 0;
    // Unlike the other integers set here, this one starts at 1, not at the 0 a fresh model holds.
    model.ID_RELACAO_DEPENDENCIA = 1;
    model.RESIDE_EXTERIOR = QStringLiteral("0");
    model.TIPO_CONTRATACAO = 0;
    model.ID_MOTIVO_CANCELAMENTO = 0;
    model.COBERTURA_PARCIAL = QStringLiteral("0");
    model.ITENS_EXCLUIDO_COBERTURA = QStringLiteral("0");
    model.TemErro = QStringLiteral("S");
}
