#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "Dominio.ParTrabalho.h"
#include "SIB.XmlWriter.h"
#include "ResumoMovimento.h"
#include "ValidaMovimento.h"

class TGerarXML;

// What the user asked of the generation window.
struct TPedidoGeracaoXML
{
    TParTrabalho Par;                 // the operator and competence the files are of
    QString Pasta{};
    TArrayOfMovimento Tipos{};        // the kinds ticked
    qint64 QuantidadeMarcada = 0;     // movements of the kinds ticked
    bool SemMovimento = false;        // the competence was declared without movement
    bool EnviarSemValidar = false;    // the options send without validating first
    int Sequencial = 0;               // the number the first file is to carry
};

// A check of the request that failed, with its message.
struct TRecusaGeracaoXML
{
    QString Texto;
    QString Legenda;
    // Shown in the framework's alert box (caption "Atenção") rather than as a message.
    bool Alerta = false;
    // The sequence number was refused: the field goes back to 1.
    bool SequencialInvalido = false;
};

// The processes of the road, for the runner that shows them.
enum class TEtapaGeracaoXML { egValidacao, egGeracao };

enum class TDesfechoGeracaoXML {
    dgRecusado,  // a check of the request failed: Recusa()
    dgCancelado, // the user cancelled the validation (in time or not): nothing generated
    dgBloqueado, // the validation left "Erro" critiques: nothing generated
    dgFalhou,    // the validation or the writer stopped: MensagemFalha()
    dgGerado     // every file is written: Arquivos()
};

// The road of one generation, without widgets: check the request, store the folder and the
// schema-check choice, validate the ticked kinds (unless the options say to send without
// validating), refuse while an "Erro" critique exists, set the number of the first file and
// write the files. The window shows each process through the runner and reads the outcome.
//
// Sequence numbers: the writer takes the stored number plus one for each file and stores it
// once the file is saved. A number the user typed is stored as its predecessor before the run,
// so the first file carries it; nothing writes the number after the run, so a run of several
// files never moves it back. ProximoSequencial() is read from the store after every run that
// reached the writer, a failed one included (files saved before the failure keep theirs).
class TGeracaoXML
{
public:
    // Runs one process: calls executar (the process's own call) while the caller shows it.
    // The outcome is read from the process afterwards. It answers whether the user lets the
    // road go on: false when a cancel was confirmed that the process could no longer honour (it
    // had stored its work), so that no file follows a validation the user wanted to stop.
    using TExecutor = std::function<bool(TSubject& processo, TEtapaGeracaoXML etapa, const std::function<bool()>& executar)>;

    // The critique engine of the validation; the regulator's rules when empty.
    TValidaMovimento::TFabricaMotor FabricaMotor;
    // Further set-up of the writer before it runs (tests: the size of a file, the clock).
    std::function<void(TGerarXML&)> PrepararGerador;

    // The first check the request fails, in the window's order; nothing when it passes.
    static std::optional<TRecusaGeracaoXML> ValidarParametros(const TPedidoGeracaoXML& pedido);

    // The whole road; ValidarXML is written into the files' version (false adds "SV").
    TDesfechoGeracaoXML Executar(const TPedidoGeracaoXML& pedido, const TExecutor& executor);

    const std::optional<TRecusaGeracaoXML>& Recusa() const { return FRecusa; }
    // The files written, also those saved before a failure.
    const QStringList& Arquivos() const { return FArquivos; }
    // Why the run stopped; with the files already written when there are any.
    const QString& MensagemFalha() const { return FMensagemFalha; }
    // The technical text behind an unexpected failure (database, disk).
    const QString& DetalhesFalha() const { return FDetalhesFalha; }
    // What the sequence field shows after the run.
    int ProximoSequencial() const { return FProximoSequencial; }
    // The folder and the schema-check choice could not be stored (the run goes on all the
    // same): why, for a warning; empty when they were stored.
    const QString& AvisoOpcoes() const { return FAvisoOpcoes; }
    // The user's choice for the schema check, stored with the folder by every run that passes
    // the request's checks.
    bool ValidarEstrutura = false;

    // The latest validation left a critique of type "Erro" (whatever its code).
    static bool ExistemErros();
    // The stored number of the pair plus one: the next file's.
    static int ProximoSequencialArmazenado(const TParTrabalho& par);
    // Makes the pair's next file carry that number (stores its predecessor when it differs).
    static void DefinirProximoSequencial(const TParTrabalho& par, int sequencial);
    // Stores the folder and the schema-check choice in the pair's row; the warning to show when
    // they could not be stored (a folder longer than its column is not stored).
    static QString SalvarOpcoes(const TParTrabalho& par, const QString& pasta, bool validarEstrutura);
    // The schema the files are checked against: a local file named by the INI option XSD, else
    // the address of the regulator's published schema (fetched into the cache by the check,
    // which falls back on EsquemaCarregado() when it cannot be had).
    static QString ArquivoEsquema();
    static QString EsquemaCarregado() { return QStringLiteral(":/xsd/sib.xsd"); }

private:
    TDesfechoGeracaoXML Falhou(const QString& mensagem);
    void Gerar(const TPedidoGeracaoXML& pedido, const TExecutor& executor, TDesfechoGeracaoXML& desfecho);

    std::optional<TRecusaGeracaoXML> FRecusa;
    QStringList FArquivos;
    QString FMensagemFalha;
    QString FDetalhesFalha;
    int FProximoSequencial = 0;
    QString FAvisoOpcoes;
};
