#pragma once

#include "KV.ExecutarProcesso.h"
#include "KV.FrmForm.h"

#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

// Base of the step-by-step windows (imports, exports, comparisons): a white header band that
// shows the current page's title, description and 32-pixel picture; the pages; and the buttons
// "< &Voltar", "&Próximo >", "&Concluir" and "&Cancelar", always visible. A page can be left out
// of the way forward (SetPaginaVisivel, or ProximaPagina); "< &Voltar" retraces the pages
// actually shown. Each page has a panel at its foot where ExecutarProcesso embeds the progress
// window. While a run is active the buttons are disabled and Esc, the window's close button,
// reject() and done() are refused, so the wizard never goes away under its process.
//
//   class TfrmImportaX : public TKVfrmWizard {
//       TfrmImportaX() {
//           QWidget* inicio = AdicionarPagina("pagInicial", "Bem Vindo", "Este assistente ...");
//           ... controls into inicio ...
//           AdicionarPagina("pagConcluir", "Concluir", "Clique em Concluir ...", "KV_FINISH32");
//       }
//       bool PodeAvancar(int pagina) override { ... checks with their messages ... }
//       void Concluir() override {
//           TImportaX processo;
//           const TKVExecucao r = ExecutarProcesso(processo, opcoes, [&] { return processo.Executar(f); });
//           if (r.Ok()) { ...; accept(); }
//       }
//   };
class TKVfrmWizard : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVfrmWizard(QWidget* parent = nullptr);

    // Appends a page named nome (its object name) and returns its client area, for the
    // caller's controls. A blank picture name, or one the program does not carry, shows
    // "KV_NOIMAGE32".
    QWidget* AdicionarPagina(const QString& nome, const QString& titulo, const QString& descricao,
                             const QString& imagem = QString());
    // The client area of page i (null out of range); the page of that name (-1 when none).
    QWidget* Pagina(int pagina) const;
    int IndiceDe(const QString& nome) const;
    // A hidden page is passed over on the way forward (and never shown by "&Próximo >").
    void SetPaginaVisivel(int pagina, bool visivel);
    bool PaginaVisivel(int pagina) const;
    // The panel at the foot of a page, for the embedded progress window.
    QWidget* PainelProgresso(int pagina) const;

    // The page shown; the first page, entered at the first showing, until the user moves.
    int PaginaAtual() const { return FAtual; }
    // Goes forward as "&Próximo >" does (its checks included); false when it stayed.
    bool Avancar();
    // Goes back as "< &Voltar" does; false when there is no page to go back to.
    bool Voltar();

    // The buttons by the rule of the current page: back when a page was shown before it, next
    // when a page follows it, done on a page that no page follows, cancel always.
    void AtualizarBotoes();
    void DesabilitarBotoes();
    // True while a process started by this wizard (or after it was created) runs.
    bool EmExecucao() const { return ProcessRunning(); }

    // Runs the process as KVExecutarProcesso does, with the progress window embedded in the
    // current page's panel and the four buttons disabled for the run; afterwards they are as
    // they were before it, on every path.
    TKVExecucao ExecutarProcesso(TSubject& processo, TKVOpcoesExecucao opcoes, const std::function<bool()>& executar);

    QFrame* PHeader() const { return FPHeader; }
    QLabel* lblTitulo() const { return FlblTitulo; }
    QLabel* lblDescricao() const { return FlblDescricao; }
    QLabel* imgHeader() const { return FimgHeader; }
    QStackedWidget* Paginas() const { return FStack; }
    QPushButton* btnVoltar() const { return FbtnVoltar; }
    QPushButton* btnProximo() const { return FbtnProximo; }
    QPushButton* btnConcluir() const { return FbtnConcluir; }
    QPushButton* btnCancelar() const { return FbtnCancelar; }

signals:
    void PaginaAlterada(int pagina);

protected:
    // On a small screen the pages scroll; the header and the buttons stay in view.
    QWidget* ScrollBody() const override;
    // The checks of a page before "&Próximo >" leaves it (showing their own messages).
    virtual bool PodeAvancar(int pagina);
    // The page "&Próximo >" goes to from pagina: the next visible one; -1 when none follows.
    virtual int ProximaPagina(int pagina) const;
    // A page was just shown (the buttons already set by AtualizarBotoes).
    virtual void PaginaMostrada(int pagina);
    // "&Concluir": the derived wizard runs its process here.
    virtual void Concluir();
    // "&Cancelar": rejects the wizard.
    virtual void Cancelar();
    // "&Cancelar" clicked during a run: a wizard whose own run can be stopped keeps the button
    // enabled and asks the run to stop here. Nothing by default (the button is disabled then).
    virtual void CancelarExecucao();

    void showEvent(QShowEvent* event) override;

private:
    struct TPagina
    {
        QString Titulo;
        QString Descricao;
        QString Imagem;
        bool Visivel = true;
        QWidget* Cliente = nullptr;
        QWidget* Painel = nullptr;
    };
    void Mostrar(int pagina);
    void MostrarCabecalho();
    template <class F>
    auto ComBotoesDesabilitados(F&& corpo);

    QList<TPagina> FPaginas;
    QList<int> FCaminho; // the pages shown before the current one, for "< &Voltar"
    int FAtual = -1;
    bool FIniciado = false; // the current page was entered (PaginaMostrada called)
    QFrame* FPHeader;
    QLabel* FlblTitulo;
    QLabel* FlblDescricao;
    QLabel* FimgHeader;
    QStackedWidget* FStack;
    QPushButton* FbtnVoltar;
    QPushButton* FbtnProximo;
    QPushButton* FbtnConcluir;
    QPushButton* FbtnCancelar;
};
