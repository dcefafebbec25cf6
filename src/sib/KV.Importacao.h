#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

#include "KV.Patterns.h"
#include "KV.System.Exceptions.h"

class TKVAlertList;
class TKVTransaction;

// A record an import rejected, as the list of rejected lines shows it.
struct TKVRegistroRejeitado
{
    int Linha = 0;           // physical line of a text file; for an XML record, the id it would have had
    QString Texto;           // the line as read; empty for an XML record
    QString IdBeneficiario{};
    QString Nome{};
    QString CCO{};
    QString CPF{};
    QString TipoMovimento{}; // "1" to "5" for a movement
};

// Where a run keeps the records it rejects, with the critiques that explain them.
class IKVRejeitados
{
public:
    virtual ~IKVRejeitados() = default;
    virtual void Guardar(const TKVRegistroRejeitado& registro, const TKVAlertList& criticas) = 0;
    // Writes what is still held in memory; called at the end of every run, a failed one too.
    virtual void Gravar() {}
};

// An unexpected fault of a run as the one error a window catches: the beginning, a blank line,
// where it happened (when known), the class of the original error and its message.
EKVException KVErroInesperado(const QString& inicio, const QString& onde, const std::exception& e);

// The frame of every import. One run opens the file, replaces the old rows and stores the new
// ones in one batch transaction, walks the file record by record (each read, then checked and
// stored or rejected with its critiques), notifies the window every FNotificarACada records and
// honours its cancel after each one, and commits only when the file was read to its end and
// Recusa() finds nothing against it. Any other end leaves the database as it was:
// - a file that cannot be opened or read on, or a run that cannot be set up: false, MensagemErro();
// - a cancel: false, Cancelado();
// - a refusal (a rejected record under an all-or-nothing policy): false, MensagemErro() says why;
// - an unexpected error: EKVException (FInicioErro, Onde(), the original error), after the rollback.
// The rejected records are kept whatever the outcome (IKVRejeitados, or the run's alert list).
//
// Each import supplies the steps below; "read one record" (LerRegistro) and "check and store one
// record" (GravarRegistro) are its own, the rest has defaults where it can.
class TKVImportacao : public TSubject
{
public:
    ~TKVImportacao() override;

    // Of the last run: records read, stored (0 unless it committed), rejected.
    int QtdLidos() const { return FQtdLidos; }
    int QtdImportados() const { return FQtdImportados; }
    int QtdRejeitados() const { return FQtdRejeitados; }

protected:
    TKVImportacao();

    // One run of the steps on the file.
    bool Importar(const QString& nomeArquivo);

    // The store of this run's rejected records, made when the run starts; the run's alert list
    // (each critique's text preceded by "Linha n: ", its Moviment the line) when null.
    virtual std::unique_ptr<IKVRejeitados> CriarRejeitados() { return nullptr; }
    // The bytes of text the run will store, for the engine's cache (KVData's PrepararGravacao):
    // by default the file's size; 0 keeps the cache as it is.
    virtual qint64 BytesAGravar(const QString& nomeArquivo) const;
    // Opens the file and sets FSubjectInfo.Max; false after Falhar.
    virtual bool Abrir(const QString& nomeArquivo) = 0;
    // Sets the run up on its transaction (writers, rule engine, look-ups); false after Falhar.
    virtual bool Preparar(TKVTransaction& transacao) = 0;
    // Removes inside the transaction what the run replaces. `aCadaLote` notifies the window and
    // answers whether to go on; false when it said no.
    virtual bool Substituir(TKVTransaction& transacao, const std::function<bool(qint64 feitas)>& aCadaLote);
    // Reads the next record; false at the end of the file, or after Falhar when it cannot be
    // read on (a file that is not well formed, a value that refuses the file).
    virtual bool LerRegistro() = 0;
    // Checks the record read and stores it (Importado) or rejects it (Rejeitar); a record that
    // refuses the whole file ends the run with Falhar.
    virtual void GravarRegistro() = 0;
    // Writes what the run still holds, before the commit.
    virtual void Descarregar() {}
    // Lets go of the run's writers and readers; called on every path, before the rollback.
    virtual void Encerrar() = 0;
    // Why a run read to its end must not be committed (empty to commit): by default none.
    virtual QString Recusa() const { return {}; }
    // Where the reading stood, for the message of an unexpected error.
    virtual QString Onde() const { return {}; }
    // The table the run fills: after a commit that changed a large share of it, its index
    // statistics are renewed, or the optimizer keeps the selectivities of a nearly empty table.
    virtual QString TabelaGravada() const { return {}; }
    // The progress bar's position (of FSubjectInfo.Max) and the text beside it.
    virtual int Posicao() const = 0;
    virtual QString TextoProgresso() const;

    // For the steps.
    void Rejeitar(const TKVRegistroRejeitado& registro, const TKVAlertList& criticas);
    void Rejeitar(const TKVRegistroRejeitado& registro, const QString& critica);
    void Importado() { ++FQtdImportados; }
    // Notifies the window (Position and VarText first).
    void Notificar();

    int FNotificarACada = 100;
    QString FInicioErro = QStringLiteral("Erro durante o processo de Importação.");

private:
    bool Percorrer();

    std::unique_ptr<IKVRejeitados> FRejeitados;
    std::unique_ptr<TKVTransaction> FTransacao;
    int FQtdLidos = 0;
    int FQtdImportados = 0;
    int FQtdRejeitados = 0;
};
