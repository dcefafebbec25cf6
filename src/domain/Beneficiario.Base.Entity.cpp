/*
 * Ties the columns of a beneficiary record to the members of TBeneficiarioModel, together with
 * their captions, masks, limits and flags. Colunas holds the single table of these ties, and
 * BuildFieldList hands it to KVBuildFieldList to describe an instance's fields. StaticEntityInfo
 * gives the description of the type itself, which needs no instance. Both the table and the
 * description are built once and then shared by all models, so they hold nothing that belongs to
 * one record.
 */
#include "Beneficiario.Base.Entity.h"

const TKVColunas<TBeneficiarioModel>& TBeneficiarioModel::Colunas()
{
    // Identifiers such as CPF, CEP and CNS are text although they consist of digits, because an
    // integer would lose leading zeros. In the text columns the first number after the member
    // equals limite wherever a limite is set, so change the two together. The masks add marks for
    // display beyond that length: CPF has 11 places for digits and three marks, and its limite
    // stays 11. BENEFICIARIOID is the only column marked as key, and ID_OPERADORA the only one
    // marked as required.
    static const TKVColunas<TBeneficiarioModel> colunas = {
        KVColInteiro("BENEFICIARIOID", &TBeneficiarioModel::BENEFICIARIOID, 14).flags(KVColunaFlag::R).chave(),
        KVColTexto("ID_OPERADORA", &TBeneficiarioModel::ID_OPERADORA, 6, 12).caption("Registro ANS").mascara("#####-#;0; ").flags(KVColunaFlag::N | KVColunaFlag::R).limite(6).obrigatorio(),
        KVColTexto("ID_BENEFICIARIO", &TBeneficiarioModel::ID_BENEFICIARIO, 30, 30).limite(30),
        KVColTexto("NOME", &TBeneficiarioModel::NOME, 70, 70).flags(KVColunaFlag::T).limite(70),
        KVColTexto("NOME_MAE_BENEFICIARIO", &TBeneficiarioModel::NOME_MAE_BENEFICIARIO, 70, 70).flags(KVColunaFlag::T).limite(70),
        KVColData("DATA_NASCIMENTO", &TBeneficiarioModel::DATA_NASCIMENTO, 15),
        KVColTexto("ID_SEXO", &TBeneficiarioModel::ID_SEXO, 1, 7).flags(KVColunaFlag::N).limite(1).chaveEstrangeira(),
        KVColTexto("CPF", &TBeneficiarioModel::CPF, 11, 11).mascara("###.###.###-##;0; ").flags(KVColunaFlag::N).limite(11),
        KVColTexto("RG", &TBeneficiarioModel::RG, 30, 30).limite(30),
        KVColTexto("RG_EMISSOR", &TBeneficiarioModel::RG_EMISSOR, 30, 30).limite(30),
        KVColTexto("PIS_PASEP", &TBeneficiarioModel::PIS_PASEP, 11, 11).mascara("###########;0; ").flags(KVColunaFlag::N).limite(11),
        KVColTexto("TIPO_ENDERECO", &TBeneficiarioModel::TIPO_ENDERECO, 255, 255).flags(KVColunaFlag::N).limite(255),
        KVColTexto("ENDERECO", &TBeneficiarioModel::ENDERECO, 50, 50).limite(50),
        KVColTexto("NUMERO_ENDERECO", &TBeneficiarioModel::NUMERO_ENDERECO, 5, 15).mascara("#####;0; ").limite(5),
        KVColTexto("COMPLEMENTO_ENDERECO", &TBeneficiarioModel::COMPLEMENTO_ENDERECO, 15, 20).limite(15),
        KVColTexto("BAIRRO", &TBeneficiarioModel::BAIRRO, 30, 30).limite(30),
        KVColTexto("CEP", &TBeneficiarioModel::CEP, 8, 8).mascara("#####-###;0; ").flags(KVColunaFlag::N).limite(8),
        KVColInteiro("ID_MUNICIPIO", &TBeneficiarioModel::ID_MUNICIPIO, 12),
        KVColInteiro("ID_MUNICIPIO_RESIDENCIA", &TBeneficiarioModel::ID_MUNICIPIO_RESIDENCIA, 23),
        KVColInteiro("ID_RELACAO_DEPENDENCIA", &TBeneficiarioModel::ID_RELACAO_DEPENDENCIA, 22),
        KVColTexto("ID_BENEFICIARIO_TITULAR", &TBeneficiarioModel::ID_BENEFICIARIO_TITULAR, 30, 30).limite(30),
        KVColTexto("RESIDE_EXTERIOR", &TBeneficiarioModel::RESIDE_EXTERIOR, 1, 15).flags(KVColunaFlag::N).limite(1),
        KVColData("DATA_ADESAO", &TBeneficiarioModel::DATA_ADESAO, 11),
        KVColData("DATA_CANCELAMENTO", &TBeneficiarioModel::DATA_CANCELAMENTO, 17),
        KVColInteiro("ID_MOTIVO_CANCELAMENTO", &TBeneficiarioModel::ID_MOTIVO_CANCELAMENTO, 22),
        KVColData("DATA_REATIVACAO", &TBeneficiarioModel::DATA_REATIVACAO, 15),
        KVColData("DATA_MIGRACAO", &TBeneficiarioModel::DATA_MIGRACAO, 13),
        KVColTexto("COBERTURA_PARCIAL", &TBeneficiarioModel::COBERTURA_PARCIAL, 1, 17).flags(KVColunaFlag::N).limite(1),
        KVColTexto("ITENS_EXCLUIDO_COBERTURA", &TBeneficiarioModel::ITENS_EXCLUIDO_COBERTURA, 1, 24).flags(KVColunaFlag::N).limite(1),
        KVColTexto("CNPJ_PLANO_COLETIVO", &TBeneficiarioModel::CNPJ_PLANO_COLETIVO, 14, 19).mascara("##.###.###/####-##;0; ").flags(KVColunaFlag::N).limite(14),
        KVColTexto("CEI_PLANO_COLETIVO", &TBeneficiarioModel::CEI_PLANO_COLETIVO, 14, 18).mascara("##############;0; ").flags(KVColunaFlag::N).limite(14),
        KVColTexto("caepfempresacontratante", &TBeneficiarioModel::caepfempresacontratante, 14, 18).mascara("##############;0; ").flags(KVColunaFlag::N),
        KVColTexto("CCO", &TBeneficiarioModel::CCO, 12, 12).mascara("############;0; ").flags(KVColunaFlag::N).limite(12),
        KVColTexto("CNS", &TBeneficiarioModel::CNS, 15, 15).mascara("###############;0; ").flags(KVColunaFlag::N).limite(15),
        KVColTexto("RPS", &TBeneficiarioModel::RPS, 9, 9).mascara("#########;0; ").flags(KVColunaFlag::N).limite(9),
        KVColTexto("SCPA", &TBeneficiarioModel::SCPA, 20, 20).limite(20),
        KVColTexto("MOTIVO_NAO_ENVIO", &TBeneficiarioModel::MOTIVO_NAO_ENVIO, 2, 16).limite(2),
        KVColTexto("RPS_ORIGEM_PORTABILIDADE", &TBeneficiarioModel::RPS_ORIGEM_PORTABILIDADE, 9, 24).flags(KVColunaFlag::N).limite(9),
        KVColTexto("SITUACAO", &TBeneficiarioModel::SITUACAO, 1, 8).flags(KVColunaFlag::N).limite(1),
        KVColTexto("DECLARACAO_NASCIDO_VIVO", &TBeneficiarioModel::DECLARACAO_NASCIDO_VIVO, 11, 23).mascara("###########;0; ").flags(KVColunaFlag::N).limite(11),
        KVColTexto("REPAD", &TBeneficiarioModel::REPAD, 20, 20).mascara("####################;0; ").flags(KVColunaFlag::N).limite(20),
        KVColTexto("TEMERRO", &TBeneficiarioModel::TEMERRO, 1, 7).limite(1),
    };
    // The reference stays valid for the rest of the program, so callers may keep it.
    // KVBeneficiarioComum::Elementos repeats many of these column names as plain text, which the
    // compiler does not compare: a column renamed here has to be renamed there too.
    return colunas;
}

const TKVEntityInfo& TBeneficiarioModel::StaticEntityInfo()
{
    // Built on the first call, and C++ guarantees that this happens once even when several threads
    // arrive together. The class name is passed as text, so renaming the class does not change it.
    static const TKVEntityInfo info = KVEntityInfoDe<TBeneficiarioModel>("TBeneficiarioModel");
    return info;
}

void TBeneficiarioModel::BuildFieldList(TKVFieldList& list) const
{
    // The list is filled from the shared table, so a column added to Colunas reaches it with no
    // change here.
    KVBuildFieldList(list, Colunas());
}
