#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "KV.Importacao.h"

class TBeneficiarioModel;
class TKVAlertList;
class TKVBatchWriter;
class TKVTarefa;
class TKVTransaction;
class TMovimentoModel;

// The store of the lines an import rejected (table Importa) and of the critiques that explain
// them: a line's first critique in the line's own row (most lines have one, and one row a line
// halves the writes), any further ones in ImportaErro; the view ImportaCritica reads them all
// together, ORDEM 0 for the row's own and the ImportaErro id for the others. One store serves
// one run, and the readers see one run: the views ImportaAtual and ImportaCritica show the rows
// from ImportaExecucao.PRIMEIROID on. The run's ids go on from the previous run's, and the
// store moves PRIMEIROID to its first id in the transaction of its first rows (or, for a run
// that rejected nothing, of its last write): until then the readers see the previous run whole,
// from then on this run only, so that a kill at any point shows one run. The rows below
// PRIMEIROID are deleted on an attachment of their own while the run goes on, and the last
// write (CommitUpdates, destruction) waits for that: after it, the tables hold this run only.
// The rows go to the database as they come (nothing is held in memory for the end): groups of
// kLote lines, each line with its critiques, go in turn to the store's kEscritores threads, each
// with an attachment and a transaction of its own, so the store survives a run whose movements
// are rolled back; a line always before the critiques that refer to it, in the same transaction.
// The commit that shows the run commits the first thread's rows, with the marker, before the
// others'. The transactions are committed after the 100th critique, the 200th, the 400th and
// so on, doubling up to groups of kMaiorGrupo, and at CommitUpdates and destruction: the rows
// of a run reach other readers while it goes on, at least half of them at any time, and a run
// of a million rejected lines costs a few dozen commits.
class TImportaErro : public IKVRejeitados
{
public:
    TImportaErro();
    // Writes what is pending; a failure there is logged, never thrown.
    ~TImportaErro() override;
    TImportaErro(const TImportaErro&) = delete;
    TImportaErro& operator=(const TImportaErro&) = delete;

    static constexpr int kPrimeiroGrupo = 100;
    static constexpr int kMaiorGrupo = 51200;
    // The width of Importa.CONTEUDOLINHA: a text up to it goes there, a longer one to
    // CONTEUDOORIGINAL.
    static constexpr int kConteudoNaLinha = 1000;
    // Past this id a run starts again from 1, leaving any run room for a billion rows.
    static constexpr int kMaiorIdInicial = 1 << 30;
    // The threads that store the rows, each on an attachment of its own, and the lines of a
    // group each is given.
    static constexpr int kEscritores = 3;
    static constexpr int kLote = 16;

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

    // The run's last write: commits what was written since the last commit, shows this run (when
    // no commit did yet), and waits for the deletion of the older rows. Throws EKVDatabaseError.
    void CommitUpdates();

    // The record with its critiques (SalvarAlertas), as an import's frame hands it over.
    void Guardar(const TKVRegistroRejeitado& registro, const TKVAlertList& criticas) override;
    void Gravar() override { CommitUpdates(); }

    int ImportaID() const { return FImportaID; }
    // Rows sent to the database (lines and critiques), committed or not: every row stored.
    qint64 LinhasEnviadas() const { return FLinhasEnviadas; }

private:
    struct TLinha
    {
        int Linha = 0;
        QString ConteudoOriginal;
        QString ID_Beneficiario;
        QString Nome;
        QString CCO;
        QString CPF;
        QString ID_Tipo_Movimento;
    };

    struct TCritica
    {
        QString ErroID;
        QString Conteudo;
        QString TipoAlerta;
    };
    // A line's row, with its first critique when it has one.
    struct TLinhaEnviada
    {
        int Id = 0;
        TLinha Linha;
        bool ComCritica = false;
        TCritica Critica;
    };
    // A further critique's row.
    struct TCriticaEnviada
    {
        int Id = 0;
        int ImportaID = 0;
        TCritica Critica;
    };
    // Consecutive lines with their critiques, for one writer.
    struct TGrupo
    {
        std::vector<TLinhaEnviada> Linhas;
        std::vector<TCriticaEnviada> Criticas;
    };
    class TEscritor;

    // The place of ERROID in the line's statement; CONTEUDOCAMPO and TIPOALERTA follow it.
    static constexpr int kPrimeiraColunaCritica = 9;

    // Commits what every writer holds, with the move of PRIMEIROID when this run does not show yet.
    void Comprometer();
    // Deletes the rows below this run's first id on an attachment of its own, once.
    void IniciarRemocao();
    void EsperarRemocao();
    // The line set last, not yet written, goes without a critique of its own.
    void EnviarLinhaPendente();
    // The group gathered goes to the next writer.
    void EnviarGrupo();
    static void PreencherLinha(TKVBatchWriter& w, const TLinhaEnviada& e);
    static void PreencherCritica(TKVBatchWriter& w, int primeira, const TCritica& c);
    void AdicionarLinha(const TLinha& linha, int ImportaID);
    void AdicionarCritica(const QString& erroID, const QString& conteudo, const QString& tipoAlerta, int ImportaErroID,
                          int ImportaID);

    int FQtdErro = 0;   // critiques of the run
    int FProximaGravacao = kPrimeiroGrupo;   // the critique whose row commits
    int FImportaID = 1;
    int FPrimeiroID = 1;   // this run's first line id
    bool FMostrada = false;   // PRIMEIROID is this run's, committed
    int FImportaErroID = 1;
    int FLinhaPendente = 0;   // the id of the line not yet sent
    qint64 FLinhasEnviadas = 0;
    bool FAberta = false;   // rows sent since the last commit
    std::unique_ptr<TKVTarefa> FRemocao;
    TLinha FPendente;   // the line FLinhaPendente names
    TGrupo FGrupo;      // rows not yet given to a writer
    int FProximoEscritor = 0;
    std::vector<std::unique_ptr<TEscritor>> FEscritores;
};
