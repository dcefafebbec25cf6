#pragma once

#include <QString>
#include <QStringList>

#include "Dominio.ParTrabalho.h"
#include "Opcao.Base.Entity.h"

class TKVProxyServerStruct;

class TKVConnection;

// The settings queries. The working operator and competence are the pair given, bound as text.
// The three password columns hold the stored form of ProtegerSenha; every save through this
// class writes them protected.
//
// The table holds one settings row in practice, marked OpcaoID 1, whose operator and competence
// are the working pair (the selection dialog moves it there). Rows are addressed by the pair;
// no operation here adds a row to a table that has one.
class TOpcaoDAL : public TOpcaoBaseDAL, public TComParTrabalho
{
public:
    explicit TOpcaoDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    bool Insert(const TOpcaoModel& model) override;
    bool Update(const TOpcaoModel& model) override;
    // Writes the model into its pair's row, which becomes the settings row: when the pair has no
    // row, the settings row is moved to it first (an empty table gets its row), so the table
    // never gains a second row.
    bool InsertOrUpdate(const TOpcaoModel& model) override;
    // Writes only the named columns (names of the column table, case ignored; the key columns
    // are refused) of the model into its pair's row, the passwords among them in the stored
    // form; every other column of the row, and every other row, stays as stored. When the pair
    // has no row, the settings row is moved to it first (an empty table gets its row).
    void GravarColunas(const TOpcaoModel& model, const QStringList& colunas);

    // Empties the variables ID_TRIMESTRE and ID_OPERADORA, then sets them from the settings row
    // (the marked one; the first row when none is marked).
    static void CarregarUltimaOperadoraTrimestre();
    // Records the pair as the last one chosen: an empty table gets the settings row (OpcaoID 1);
    // otherwise the row of that pair becomes the marked one, or, when there is none, the
    // settings row is moved to the pair.
    static void GravarUltimaOperadoraTrimestre(const QString& id_operadora, const QString& id_trimestre,
                                               TKVConnection* conn = nullptr);
    bool Find(const QString& id_operadora, const QString& ID_trimestre, TOpcaoModel& Model);
    using TOpcaoBaseDAL::Find;
    int GetSequencial();   // 0 when there is no row
    void UpdateSequencial(int Sequencial);
    void UpdataPastaXML(const QString& PastaXML);
    // "S" or "N": the generation window checks its files against the schema.
    void UpdateValidaXMLGeracao(bool validar);
    // The format and the file name of the last movement import, from the model's operator and
    // competence.
    void AtualizaUltimoFormatoImportadoMov(const TOpcaoModel& OpcaoModel);
    void AtualizaUltimoArquivoMovimento(const TOpcaoModel& OpcaoModel);
    // Fills the proxy from the first row when UtilizarProxy is set; otherwise leaves it.
    static void ConfigurarProxy(TKVProxyServerStruct& Proxy);
    QString GetUltimoArquivoRPX();
    // Into the working pair's row (made the settings row first when it is not there).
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
    explicit TOpcao(const TParTrabalho& par) : FDAL(par) {}
    TOpcaoModel& Model() { return FModel; }
    TOpcaoDAL& DAL() { return FDAL; }
    TOpcaoBLL& BLL() { return FBLL; }

private:
    TOpcaoModel FModel;
    TOpcaoDAL FDAL;
    TOpcaoBLL FBLL;
};
