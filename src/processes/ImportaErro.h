#pragma once

#include <QString>
#include <vector>

#include "KV.Importacao.h"

class TBeneficiarioModel;
class TKVAlertList;
class TMovimentoModel;

// The store of the lines an import rejected (table Importa) and of the critiques that explain
// them (ImportaErro). One store serves one run: an import creates it when its run starts, and
// creating it empties both tables (TDOVRINLib::LimparTabelaErros), so they hold the latest run
// only. Rows are kept in memory and written in groups (every 100th critique,
// CommitUpdates, destruction), lines always before the critiques that refer to them, each
// group in a transaction of its own: the store survives a run whose movements are rolled back.
class TImportaErro : public IKVRejeitados
{
public:
    TImportaErro();
    // Writes what is pending; a failure there is logged, never thrown.
    ~TImportaErro() override;
    TImportaErro(const TImportaErro&) = delete;
    TImportaErro& operator=(const TImportaErro&) = delete;

    void SalvarErro(int numLinha, const QString& conteudoOriginal, const TMovimentoModel& Model);
    // A non-zero ImportaID becomes the id of this line.
    void SalvarErro(int numLinha, const QString& conteudoOriginal, int ImportaID, const TMovimentoModel& Model);
    void SalvarErro(int numLinha, const QString& conteudoOriginal, int id, const TBeneficiarioModel& Model);

    // A free-text critique ("0000") of the line stored last.
    void SalvarErroLancamento(const QString& msgErro, const QString& tipoAlerta, int ImportaErroID, int ImportaID);
    // A catalogued critique of the line stored last.
    void SalvarErroLancamento(const QString& ErroID, const QString& conteudoCampo, int ImportaErroID, int ImportaID,
                              const QString& tipoAlerta);
    // Every alert of the list as a critique of the line stored last: an alert with a code
    // other than "0" as a catalogued critique with its content, otherwise its text as a free
    // one; "Erro" or "Aviso" by its type.
    void SalvarAlertas(const TKVAlertList& alertas);

    // Writes the pending lines, then the pending critiques. Throws EKVDatabaseError.
    void CommitUpdates();

    // The record with its critiques (SalvarAlertas), as an import's frame hands it over.
    void Guardar(const TKVRegistroRejeitado& registro, const TKVAlertList& criticas) override;
    void Gravar() override { CommitUpdates(); }

    int ImportaID() const { return FImportaID; }
    int LinhasGravadas() const { return FLinhasGravadas; }

private:
    struct TLinha
    {
        int ImportaID;
        int Linha;
        QString ConteudoOriginal;
        QString ID_Beneficiario;
        QString Nome;
        QString CCO;
        QString CPF;
        QString ID_Tipo_Movimento;
    };
    struct TCritica
    {
        int ImportaErroID;
        int ImportaID;
        QString ErroID;
        QString ConteudoCampo;
        QString TipoAlerta;
    };

    void AdicionarLinha(TLinha linha, int ImportaID);
    void AdicionarCritica(const QString& erroID, const QString& conteudo, const QString& tipoAlerta, int ImportaErroID,
                          int ImportaID);

    int FQtdErro = 0;
    int FImportaID = 1;
    int FImportaErroID = 1;
    int FLinhasGravadas = 0;
    std::vector<TLinha> FLinhas;
    std::vector<TCritica> FCriticas;
};
