/*
 * Declares the in-memory form of one settings row, kept per operator and competence, with the base
 * classes for its data access and rules. Values travel between row and members through the column
 * table, so a new member needs an entry there too.
 */
#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// The settings row. The three password members hold the stored (protected) text.
class TOpcaoModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("Opcao"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TOpcaoModel>& Colunas();
    KV_ENTITY(TOpcaoModel)

    QString ID_Operadora;
    QString ID_Trimestre;
    // 1 marks the settings row, the one whose pair is restored at start-up; other rows are set to
    // 0.
    int OpcaoID = 0;
    QString PASTA_XML;
    QString SENHA_ANS;
    int CABECALHO_ARQUIVO_IMPORTACAO = 0;
    QString EXECUTAVEL_SIBCLIENTE;
    QString ULTIMO_FORMATO_IMPORTADO;
    QString ULTIMO_ARQUIVO_MOVIMENTO;
    QString ULTIMO_ARQUIVO_BENEFICIARIO;
    QString ULTIMO_ARQUIVO_PLANO;
    QString ENVIAR_XML_SEM_VALIDAR;
    QString NAO_VALIDAR_CODIGO_PLANO;
    QString ULTIMO_ARQUIVO_RPX;
    int SEQUENCIAL = 0;
    QString PERMITEALTERARBASEANS;
    QString ID_Sexo;
    int ID_Relacao_Dependencia = 0;
    QString Reside_Exterior;
    QString Tipo_Endereco;
    int ID_Municipio = 0;
    QString Itens_Excluido_Cobertura;
    QString Cobertura_Parcial;
    QString IN55TipoAlerta;
    QString HabilitarSMTP;
    QString SMTPSenha;
    QString SMTPUsuario;
    // 0 means not informed: validation reports it when SMTP is enabled.
    int SMTPPorta = 0;
    QString SMTPServidor;
    QString SMTPTipoConexao;
    QString UtilizarProxy;
    QString ProxySenha;
    int ProxyPorta = 0;
    QString ProxyUsuario;
    QString ProxyServidor;
    QString Tema;
    QString SMTPNome;
    QString SMTPEmail;
    // Stored as "S" or "N" by TOpcaoDAL::UpdateValidaXMLGeracao.
    QString ValidaXMLGeracao;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TOpcaoBaseDAL : public TKVBaseDAL<TOpcaoModel>
{
};

class TOpcaoBaseBLL : public TKVBaseBLL<TOpcaoModel>
{
};
