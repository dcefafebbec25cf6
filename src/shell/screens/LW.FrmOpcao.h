#pragma once

#include "Dominio.ParTrabalho.h"
#include "KV.Binder.h"
#include "KV.FrmDialog.h"
#include "Opcao.Base.Entity.h"

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class TLWFrmOpcao;

// The pages of the options dialog: the shell makes Validacao, Tema, Proxy and SMTP, the
// program's dialog the others. Each entry of the list carries its page in its item's data
// (Qt::UserRole), so that a caption may change without changing the page.
enum class TLWOpcaoPagina { Geral, Validacao, Importacao, DadosPadrao, Tema, Proxy, SMTP };
Q_DECLARE_METATYPE(TLWOpcaoPagina)

// An entry of the list: its caption and the page it shows.
struct TLWOpcaoEntrada
{
    QString Nome;
    TLWOpcaoPagina Pagina;
};

// Base of the option pages: a plain widget over the dialog's options row. Its bound controls
// show the row's values and write every change back into the row at once, so that a page made
// again shows what was typed before.
class TLWFrmOpcaoPagina : public QWidget
{
    Q_OBJECT
public:
    TLWFrmOpcaoPagina(TLWFrmOpcao& dialogo, QWidget* parent);

    TLWFrmOpcao& Dialogo() const { return FDialogo; }
    TOpcaoModel& Opcao() const;
    // The control that takes the focus when the page is shown; null for none.
    virtual QWidget* ControleInicial() const { return nullptr; }

signals:
    // A bound control changed the row.
    void Alterado();

protected:
    // Binds a control to a column of the row and shows the row's value in it.
    void Ligar(const QString& coluna, QWidget* widget);
    // Shows the row's values again in every bound control (after the page changed the row).
    void Mostrar();

private:
    TLWFrmOpcao& FDialogo;
    TKVBinder<TOpcaoModel> FBinder;
};

// The family's options dialog: the list of page names on the left, the chosen page on the
// right, OK / Cancel. It holds the options row of the working pair and the operator's flag
// while it is open (passwords in plain text, in memory only); OK writes the columns its pages
// edit and the flag in one transaction, and nothing else. Cancel writes nothing and gives the
// program back the visual theme it had when the dialog was made.
class TLWFrmOpcao : public TKVfrmDialog
{
    Q_OBJECT
public:
    // par: the pair whose rows the dialog edits.
    explicit TLWFrmOpcao(TParTrabalho par, QWidget* parent = nullptr);
    ~TLWFrmOpcao() override;

    // The entries, in order; a line that cannot be chosen sits just above the proxy page's.
    virtual void CarregarNavBar(const QList<TLWOpcaoEntrada>& entradas);
    // Told the caption of each page about to be shown; does nothing here.
    virtual void ControlarNavBar(const QString& item);
    // Shows that page and selects its entry; false when the list has no entry for it or the
    // dialog makes no such page.
    bool MostrarPagina(TLWOpcaoPagina pagina);

    // Takes the stored rows of the pair: the passwords are turned back into plain text. OK
    // writes them back to that pair.
    void DefinirOpcao(const TOpcaoModel& armazenado, bool verificarBaseANS);
    TOpcaoModel& Opcao() { return FOpcao; }
    const TOpcaoModel& Opcao() const { return FOpcao; }
    // The pair whose rows the dialog edits.
    const TParTrabalho& Par() const { return FPar; }
    bool VerificarBaseANS() const { return FVerificarBaseANS; }
    void SetVerificarBaseANS(bool valor) { FVerificarBaseANS = valor; }
    // The skin in force when the dialog was made.
    const QString& TemaAtual() const { return FTemaAtual; }

    // Writes the pages' columns of the options row and the operator's flag in one transaction;
    // throws (nothing written) on failure, a failure of the flag with the operator named.
    void Gravar();

    QListWidget* NavBar() const { return FNavBar; }
    QWidget* PForm() const { return FPForm; }
    TLWFrmOpcaoPagina* PaginaAtual() const { return FPagina; }
    // The entry of a page; null when none.
    QListWidgetItem* ItemDaPagina(TLWOpcaoPagina pagina) const;

public slots:
    // Writes the rows; a failure is shown and the dialog stays.
    void btnOKClick() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;
    // A new page: the shell's four here; null for the program's pages.
    virtual TLWFrmOpcaoPagina* CriarPagina(TLWOpcaoPagina pagina);
    // The options columns the pages edit: OK writes these only.
    virtual QStringList ColunasEditadas() const;

private:
    QListWidget* FNavBar;
    QWidget* FPForm;
    QPointer<TLWFrmOpcaoPagina> FPagina;
    TOpcaoModel FOpcao;
    const TParTrabalho FPar;
    bool FVerificarBaseANS = false;
    QString FTemaAtual;
};
