#pragma once

#include "KV.Tarefa.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QWidget;
class TKVFrmProgress;
class TKVProcessRun;

// What the wait tells after a cancel the user confirmed in its window, once the window is gone.
enum class TKVAvisoCancelamento {
    // "Processo cancelado pelo usuário." unless the job ran to its end all the same (its caller
    // has the result, and what it shows says the work was done).
    acSeInterrompida,
    // The box whatever the job's end: its caller drops what a job cancelled brings.
    acSempre,
    // Nothing: the caller tells the outcome itself.
    acNunca
};

// How the user waits for a job.
struct TKVOpcoesEspera
{
    QString Titulo;
    // Milliseconds before the progress window shows; AtrasoJanela() when negative, 0 at once.
    int Atraso = -1;
    bool PodeCancelar = true;
    // The question of "Cancelar"; the window's own when empty.
    QString PerguntaCancelar{};
    // The window's own set-up before it shows (its texts and bars). Without it the window shows
    // the marquee alone.
    std::function<void(TKVFrmProgress&)> Preparar{};
    // Each progress the job tells, while the window shows.
    std::function<void(TKVFrmProgress&, qint64 feito, qint64 total)> Progresso{};
    // The panel the window is embedded in (a wizard page); null for a window of its own,
    // application-modal.
    QWidget* Painel = nullptr;
    // A control of the caller's that stays usable while the user waits (a wizard's own
    // "Cancelar", which cancels the job): the caller shows the progress itself, and no window
    // shows.
    QWidget* Permitido = nullptr;
    TKVAvisoCancelamento AvisoCancelamento = TKVAvisoCancelamento::acSeInterrompida;
};

// The user's wait for a job, the one kind of wait the program has: from its start the busy
// cursor and the user's input to every window held back (so that nothing else starts
// meanwhile), and once the job has taken the delay the progress window, application-modal,
// whose "Cancelar" cancels the job. After the cancel the window shows that the job is being
// cancelled and stays until the wait ends; then it goes, and the box of AvisoCancelamento follows.
// It lasts while the object lives: a window that reads off its thread keeps one for each read and
// lets it go in the read's callback, and Executar keeps one for its call.
class TKVEspera : public QObject
{
    Q_OBJECT
public:
    TKVEspera(TKVTarefa& tarefa, TKVOpcoesEspera opcoes, QObject* parent = nullptr);
    ~TKVEspera() override;
    TKVEspera(const TKVEspera&) = delete;
    TKVEspera& operator=(const TKVEspera&) = delete;

    // Starts the job (unless started) and waits in one modal loop until its end is delivered;
    // the job's end. A cancel of the user is the job's to honour: the wait ends with the job,
    // which for a statement of the engine is at once.
    static TKVTarefa::TFim Executar(TKVTarefa& tarefa, const TKVOpcoesEspera& opcoes);

    // 2,000 ms unless changed (tests shorten it).
    static int AtrasoJanela();
    static void SetAtrasoJanela(int ms);

signals:
    void Cancelado();

private:
    class TBloqueio;
    void MostrarJanela();
    void Liberar();

    QPointer<TKVTarefa> FTarefa;
    TKVOpcoesEspera FOpcoes;
    QTimer FRelogio;
    std::unique_ptr<TBloqueio> FBloqueio;
    // Deleted later: the wait may end while the window's own question is open.
    QPointer<TKVFrmProgress> FJanela;
    std::unique_ptr<TKVProcessRun> FExecucao;
    bool FCursor = false;
    // The user confirmed a cancel in the window.
    bool FCancelou = false;
};

// The busy cursor while it lives (nested ones stack).
class TKVCursorEspera
{
public:
    TKVCursorEspera();
    ~TKVCursorEspera();
    TKVCursorEspera(const TKVCursorEspera&) = delete;
    TKVCursorEspera& operator=(const TKVCursorEspera&) = delete;
};
