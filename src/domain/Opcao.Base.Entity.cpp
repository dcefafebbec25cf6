/*
 * Maps the settings row to its model through one static column table that ties each database
 * column name to a model member. The entity information is built for the same type, and the field
 * list of an instance is filled by walking that table. The data access code also looks columns up
 * by name through the generic entity, so a name changed here reaches the SQL that it builds.
 */
#include "Opcao.Base.Entity.h"

const TKVColunas<TOpcaoModel>& TOpcaoModel::Colunas()
{
    // Entry order is the property order, so a new column belongs at the place its member has in
    // the class. The first argument is the name used in SQL; caption is separate text, as
    // UtilizarProxy shows: its caption is USAR_PROXY while the queries still say UtilizarProxy.
    // The two entries marked chave identify the row, and TOpcaoDAL::GravarColunas refuses to write
    // them. TipoValidacao is declared without a member, so the model carries no value for it.
    static const TKVColunas<TOpcaoModel> colunas = {
        KVColTexto("ID_Operadora", &TOpcaoModel::ID_Operadora, 6, 12).caption("ID_OPERADORA").limite(6).chave(),
        KVColTexto("ID_Trimestre", &TOpcaoModel::ID_Trimestre, 6, 12).caption("ID_TRIMESTRE").limite(6).chave(),
        KVColInteiro("OpcaoID", &TOpcaoModel::OpcaoID, 0).semDescritor(),
        KVColTexto("PASTA_XML", &TOpcaoModel::PASTA_XML, 255, 255).limite(255),
        KVColTexto("SENHA_ANS", &TOpcaoModel::SENHA_ANS, 255, 60).limite(255),
        KVColInteiro("CABECALHO_ARQUIVO_IMPORTACAO", &TOpcaoModel::CABECALHO_ARQUIVO_IMPORTACAO, 28),
        KVColTexto("EXECUTAVEL_SIBCLIENTE", &TOpcaoModel::EXECUTAVEL_SIBCLIENTE, 255, 255).limite(255),
        KVColTexto("ULTIMO_FORMATO_IMPORTADO", &TOpcaoModel::ULTIMO_FORMATO_IMPORTADO, 3, 24).limite(3),
        KVColTexto("ULTIMO_ARQUIVO_MOVIMENTO", &TOpcaoModel::ULTIMO_ARQUIVO_MOVIMENTO, 255, 255).limite(255),
        KVColTexto("ULTIMO_ARQUIVO_BENEFICIARIO", &TOpcaoModel::ULTIMO_ARQUIVO_BENEFICIARIO, 255, 255).limite(255),
        KVColTexto("ULTIMO_ARQUIVO_PLANO", &TOpcaoModel::ULTIMO_ARQUIVO_PLANO, 255, 255).limite(255),
        KVColTexto("ENVIAR_XML_SEM_VALIDAR", &TOpcaoModel::ENVIAR_XML_SEM_VALIDAR, 1, 22).limite(1),
        KVColTexto("NAO_VALIDAR_CODIGO_PLANO", &TOpcaoModel::NAO_VALIDAR_CODIGO_PLANO, 1, 24).limite(1),
        KVColTexto("ULTIMO_ARQUIVO_RPX", &TOpcaoModel::ULTIMO_ARQUIVO_RPX, 255, 255).limite(255),
        KVColInteiro("SEQUENCIAL", &TOpcaoModel::SEQUENCIAL, 10),
        KVColSemPropriedade<TOpcaoModel>("TipoValidacao", 1, 17).caption("Tipo da Validacao"),
        KVColTexto("PERMITEALTERARBASEANS", &TOpcaoModel::PERMITEALTERARBASEANS, 1, 21).limite(1),
        KVColTexto("ID_Sexo", &TOpcaoModel::ID_Sexo, 1, 7).limite(1),
        KVColInteiro("ID_Relacao_Dependencia", &TOpcaoModel::ID_Relacao_Dependencia, 22).caption("ID_RELACAO_DEPENDENCIA"),
        KVColTexto("Reside_Exterior", &TOpcaoModel::Reside_Exterior, 1, 15).caption("RESIDE_EXTERIOR").limite(1),
        KVColTexto("Tipo_Endereco", &TOpcaoModel::Tipo_Endereco, 1, 13).caption("TIPO_ENDERECO").limite(1),
        KVColInteiro("ID_Municipio", &TOpcaoModel::ID_Municipio, 12).caption("ID_MUNICIPIO"),
        KVColTexto("Itens_Excluido_Cobertura", &TOpcaoModel::Itens_Excluido_Cobertura, 1, 24).caption("ITENS_EXCLUIDO_COBERTURA").limite(1),
        KVColTexto("Cobertura_Parcial", &TOpcaoModel::Cobertura_Parcial, 1, 17).limite(1),
        KVColTexto("IN55TipoAlerta", &TOpcaoModel::IN55TipoAlerta, 1, 14).limite(1),
        KVColTexto("HabilitarSMTP", &TOpcaoModel::HabilitarSMTP, 1, 13).limite(1),
        KVColTexto("SMTPSenha", &TOpcaoModel::SMTPSenha, 255, 50).caption("SMTP_SENHA").limite(255),
        KVColTexto("SMTPUsuario", &TOpcaoModel::SMTPUsuario, 50, 50).caption("SMTP_USUARIO").limite(50),
        KVColInteiro("SMTPPorta", &TOpcaoModel::SMTPPorta, 10).caption("SMTP_PORTA"),
        KVColTexto("SMTPServidor", &TOpcaoModel::SMTPServidor, 255, 255).caption("SMTP_SERVIDOR").limite(255),
        KVColTexto("SMTPTipoConexao", &TOpcaoModel::SMTPTipoConexao, 3, 15).limite(3),
        KVColTexto("UtilizarProxy", &TOpcaoModel::UtilizarProxy, 1, 10).caption("USAR_PROXY").limite(1),
        KVColTexto("ProxySenha", &TOpcaoModel::ProxySenha, 255, 60).caption("PROXY_SENHA").limite(255),
        KVColInteiro("ProxyPorta", &TOpcaoModel::ProxyPorta, 11).caption("PROXY_PORTA"),
        KVColTexto("ProxyUsuario", &TOpcaoModel::ProxyUsuario, 60, 60).caption("PROXY_USUARIO").limite(60),
        KVColTexto("ProxyServidor", &TOpcaoModel::ProxyServidor, 60, 60).caption("PROXY_SERVIDOR").limite(60),
        KVColTexto("Tema", &TOpcaoModel::Tema, 30, 30).limite(30),
        KVColTexto("SMTPNome", &TOpcaoModel::SMTPNome, 60, 60).limite(60),
        KVColTexto("SMTPEmail", &TOpcaoModel::SMTPEmail, 255, 255).limite(255),
        KVColTexto("ValidaXMLGeracao", &TOpcaoModel::ValidaXMLGeracao, 1, 0).semDescritor(),
    };
    // The table is a function static: it is built on the first call and lives until the program
    // ends, so callers may keep the reference or pointers to its entries.
    return colunas;
}

// Built once, on the first call, and shared by all instances; the text passed is the class name,
// not the table name that TableName() gives.
const TKVEntityInfo& TOpcaoModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TOpcaoModel>("TOpcaoModel");
    return info;
}

// Hands the shared column table to the generic builder, so the list follows the order of Colunas()
// and needs no edit when a column is added there.
void TOpcaoModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
