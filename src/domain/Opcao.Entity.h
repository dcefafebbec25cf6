#pragma once

#include <QString>

#include "Opcao.Base.Entity.h"

class TKVProxyServerStruct;

// The settings queries. The working operator and competence are the application variables
// "id_operadora" and "id_trimestre", bound as text. The three password columns hold the stored
// form of ProtegerSenha; every save through this class writes them protected, so a clear-text
// value left by an earlier version is protected at the next save.
class TOpcaoDAL : public TOpcaoBaseDAL
{
public:
    bool Insert(const TOpcaoModel& model) override;
    bool Update(const TOpcaoModel& model) override;
    bool InsertOrUpdate(const TOpcaoModel& model) override;

    // Empties the variables ID_TRIMESTRE and ID_OPERADORA, then sets them from the first row.
    void CarregarUltimaOperadoraTrimestre();
    bool Find(const QString& id_operadora, const QString& ID_trimestre, TOpcaoModel& Model);
    using TOpcaoBaseDAL::Find;
    int GetSequencial();   // 0 when there is no row
    void UpdateSequencial(int Sequencial);
    void UpdataPastaXML(const QString& PastaXML);
    // The format and the file name of the last movement import, from the model's operator and
    // competence.
    void AtualizaUltimoFormatoImportadoMov(const TOpcaoModel& OpcaoModel);
    void AtualizaUltimoArquivoMovimento(const TOpcaoModel& OpcaoModel);
    // Fills the proxy from the first row when UtilizarProxy is set; otherwise leaves it.
    void ConfigurarProxy(TKVProxyServerStruct& Proxy);
    QString GetUltimoArquivoRPX();
    // Adds the working operator's row when it has none.
    void SetUltimoArquivoRPX(const QString& fileName);
    bool ValidarCodigoPlano();              // true when there is no row
    bool PodeAlterarArquivoConferencia();   // true when there is no row
    void SetPermiteAlterarBaseANS(const QString& PermiteAlterarBaseANS);
    QString GetIN55TipoAlerta();            // empty when there is no row

    // The stored text of a password and back (see TOpcaoSenha).
    static QString ProtegerSenha(const QString& senha);
    static QString LerSenha(const QString& armazenado);
    // The model with its clear-text password columns turned into the stored form.
    static TOpcaoModel ComSenhasProtegidas(const TOpcaoModel& model);
};

class TOpcaoBLL : public TOpcaoBaseBLL
{
public:
    void GetDefaultValues(TOpcaoModel& model) override { TOpcaoBaseBLL::GetDefaultValues(model); }
    using TOpcaoBaseBLL::IsValid;
    // The options dialog's check before it saves; appends errors (the list is not emptied).
    bool IsValid(const TOpcaoModel& Model);
};

// The settings row with its data access and rules.
class TOpcao
{
public:
    TOpcaoModel& Model() { return FModel; }
    TOpcaoDAL& DAL() { return FDAL; }
    TOpcaoBLL& BLL() { return FBLL; }

private:
    TOpcaoModel FModel;
    TOpcaoDAL FDAL;
    TOpcaoBLL FBLL;
};
