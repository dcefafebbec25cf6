/*
 * Describes the beneficiary model of the regulator's copy: each entry ties a column name to a
 * member and adds its sizes, caption, mask and limits. The field list is built from this one
 * table, and the shared beneficiary helpers search such tables by name to empty a model or to fill
 * it from an imported element. Names and kinds of column therefore matter beyond this class.
 */
#include "Beneficiario_ANS.Base.Entity.h"

// The shared helpers pass over a name they do not find: after a renaming here, Esvaziar would
// leave the old value in place and AtribuirValorModel would ignore the element, both without an
// error. The kind must also agree with the conversion in the element table, as Numero writes
// through an integer column, DataXML through a date column and the others through a text column.
const TKVColunas<TBeneficiario_ANSModel>& TBeneficiario_ANSModel::Colunas()
{
    // For text columns the first number and limite carry the same length, so change them together;
    // caepfempresacontratante is the one text column without limite, and the one marked
    // semDescritor. Where a mask is given, its places add up to that length: CPF has 3+3+3+2 = 11
    // and CNPJ_Plano_Coletivo 2+3+3+4+2 = 14. A longer column needs its mask widened too. Only
    // ID_Operadora is marked obrigatorio, and BeneficiarioID is the key.
    static const TKVColunas<TBeneficiario_ANSModel> colunas = {
        KVColInteiro("BeneficiarioID", &TBeneficiario_ANSModel::BeneficiarioID, 10).caption("ID#").flags(KVColunaFlag::R).chave(),
        KVColTexto("ID_Operadora", &TBeneficiario_ANSModel::ID_Operadora, 6, 10).caption("BaseOrigem").mascara("#####-#;0; ").flags(KVColunaFlag::R).limite(6).obrigatorio(),
        KVColTexto("ID_Beneficiario", &TBeneficiario_ANSModel::ID_Beneficiario, 30, 30).caption("Código Beneficiário").limite(30),
        KVColTexto("Nome", &TBeneficiario_ANSModel::Nome, 70, 70).limite(70),
        KVColTexto("Nome_Mae_beneficiario", &TBeneficiario_ANSModel::Nome_Mae_beneficiario, 70, 70).caption("Nome Mãe").rotulo("Nome Mãe").limite(70),
        KVColData("Data_Nascimento", &TBeneficiario_ANSModel::Data_Nascimento, 15).caption("Data Nascimento").rotulo("Data Nascimento"),
        KVColTexto("ID_Sexo", &TBeneficiario_ANSModel::ID_Sexo, 1, 4).caption("Sexo").limite(1),
        KVColTexto("CPF", &TBeneficiario_ANSModel::CPF, 11, 11).mascara("###.###.###-##;0; ").limite(11),
        KVColTexto("PIS_PASEP", &TBeneficiario_ANSModel::PIS_PASEP, 11, 11).caption("PIS/PASEP").rotulo("PIS/PASEP").mascara("###########;0; ").limite(11),
        KVColTexto("Tipo_Endereco", &TBeneficiario_ANSModel::Tipo_Endereco, 255, 255).caption("Endereco").rotulo("Endereco").limite(255),
        KVColTexto("Endereco", &TBeneficiario_ANSModel::Endereco, 50, 50).limite(50),
        KVColTexto("Numero_Endereco", &TBeneficiario_ANSModel::Numero_Endereco, 5, 6).caption("Número").rotulo("Número").mascara("#####;0; ").limite(5),
        KVColTexto("Complemento_Endereco", &TBeneficiario_ANSModel::Complemento_Endereco, 15, 15).caption("Complemento").rotulo("Complemento").limite(15),
        KVColTexto("Bairro", &TBeneficiario_ANSModel::Bairro, 30, 30).limite(30),
        KVColTexto("CEP", &TBeneficiario_ANSModel::CEP, 8, 8).mascara("#####-###;0; ").limite(8),
        KVColInteiro("ID_Municipio", &TBeneficiario_ANSModel::ID_Municipio, 10).caption("Município"),
        KVColInteiro("ID_Municipio_Residencia", &TBeneficiario_ANSModel::ID_Municipio_Residencia, 23),
        KVColInteiro("ID_Relacao_Dependencia", &TBeneficiario_ANSModel::ID_Relacao_Dependencia, 22),
        KVColTexto("ID_Beneficiario_Titular", &TBeneficiario_ANSModel::ID_Beneficiario_Titular, 30, 30).limite(30),
        KVColTexto("Reside_Exterior", &TBeneficiario_ANSModel::Reside_Exterior, 1, 15).limite(1),
        KVColData("Data_Adesao", &TBeneficiario_ANSModel::Data_Adesao, 11),
        KVColData("Data_Cancelamento", &TBeneficiario_ANSModel::Data_Cancelamento, 17).caption("Data Cancelamento").rotulo("Data Cancelamento"),
        KVColInteiro("ID_Motivo_Cancelamento", &TBeneficiario_ANSModel::ID_Motivo_Cancelamento, 22),
        KVColData("Data_Reativacao", &TBeneficiario_ANSModel::Data_Reativacao, 15),
        KVColTexto("Cobertura_Parcial", &TBeneficiario_ANSModel::Cobertura_Parcial, 1, 17).limite(1),
        KVColTexto("ITENS_EXCLUIDO_COBERTURA", &TBeneficiario_ANSModel::ITENS_EXCLUIDO_COBERTURA, 1, 24).caption("Itens_Excluido_Cobertura").rotulo("Itens_Excluido_Cobertura").limite(1),
        KVColTexto("CNPJ_Plano_Coletivo", &TBeneficiario_ANSModel::CNPJ_Plano_Coletivo, 14, 19).mascara("##.###.###/####-##;0; ").limite(14),
        KVColTexto("CEI_Plano_Coletivo", &TBeneficiario_ANSModel::CEI_Plano_Coletivo, 14, 18).mascara("##############;0; ").limite(14),
        KVColTexto("caepfempresacontratante", &TBeneficiario_ANSModel::caepfempresacontratante, 14, 0).semDescritor(),
        KVColTexto("CCO", &TBeneficiario_ANSModel::CCO, 12, 12).mascara("############;0; ").limite(12),
        KVColTexto("CNS", &TBeneficiario_ANSModel::CNS, 15, 15).mascara("###############;0; ").limite(15),
        KVColTexto("RPS", &TBeneficiario_ANSModel::RPS, 9, 9).mascara("#########;0; ").limite(9),
        KVColTexto("SCPA", &TBeneficiario_ANSModel::SCPA, 20, 20).limite(20),
        KVColTexto("Motivo_Nao_Envio", &TBeneficiario_ANSModel::Motivo_Nao_Envio, 2, 16).limite(2),
        KVColTexto("RPS_Origem_Portabilidade", &TBeneficiario_ANSModel::RPS_Origem_Portabilidade, 9, 24).limite(9),
        KVColTexto("Situacao", &TBeneficiario_ANSModel::Situacao, 1, 8).limite(1),
        KVColTexto("Declaracao_Nascido_Vivo", &TBeneficiario_ANSModel::Declaracao_Nascido_Vivo, 11, 23).mascara("###########;0; ").limite(11),
        KVColTexto("REPAD", &TBeneficiario_ANSModel::REPAD, 20, 20).mascara("####################;0; ").limite(20),
        KVColTexto("TEMERRO", &TBeneficiario_ANSModel::TEMERRO, 1, 7).limite(1),
    };
    // A reference to the single table, so callers may keep it or pointers to its entries.
    return colunas;
}

// The description belongs to the class and not to an object; it is made on the first call and
// shared from then on.
const TKVEntityInfo& TBeneficiario_ANSModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TBeneficiario_ANSModel>("TBeneficiario_ANSModel");
    return info;
}

// Hands the whole table over, caepfempresacontratante included; what an entry's marks mean for the
// list is decided in KVBuildFieldList.
void TBeneficiario_ANSModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
