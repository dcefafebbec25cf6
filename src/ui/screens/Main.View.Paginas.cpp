// The main window's pages: the tree of the competence in force, the page each entry shows, and
// the windows its commands open over them.
#include "Main.View.h"

#include "Beneficiario.List.View.h"
#include "DOVRIN.Lib.h"
#include "DOVRIN.Menu.h"
#include "Frm.OperadoraView.h"
#include "Frm.PaginaSimples.h"
#include "Frm.RetornoANS.h"
#include "Frm.TabelaRestricaoCampos.h"
#include "KV.Windows.h"
#include "LW.FrmPaginaAviso.h"
#include "LW.TreeView.h"
#include "LW.UI.h"
#include "Main.Janelas.h"
#include "Main.Regras.h"
#include "Movimento.List.View.h"
#include "Plano.List.View.h"

#include <QDialog>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <memory>

namespace {

// The competence is marked "without movement"; a check that cannot be made does not stop the user.
bool marcouSemMovimento(const TParTrabalho& par)
{
    try {
        return TDOVRINLib::MarcouSemMovimento(par);
    } catch (const std::exception&) {
        return false;
    }
}

// A page made by fazer that reads its rows at once; when making or reading it fails, a plain
// page with that caption tells why.
template <class F>
QWidget* paginaLida(const QString& titulo, F&& fazer)
{
    try {
        auto pagina = fazer();
        pagina->Carregar();
        return pagina.release();
    } catch (const std::exception& e) {
        return new TfrmPaginaSimples(titulo, QString::fromUtf8(e.what()), nullptr);
    }
}

} // namespace

void TMainView::AbrirJanela(const TMainJanela& janela)
{
    // A copy: the window may end the pair in force.
    const TParTrabalho par = ParEmVigor();
    if (janela.ExigeMovimento && marcouSemMovimento(par)) {
        KVWindows::MessageBox(TDOVRINLib::GetMsgInexistenciaBeneficiario(), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    const bool confirmou = janela.Abrir(this, par);
    // The page shows what the window changed.
    QTreeWidgetItem* atual = FTreeView->currentItem();
    switch (janela.Releitura) {
    case TMainReleitura::Nenhuma:
        break;
    case TMainReleitura::Sempre:
        MostrarFormularioNo(atual);
        break;
    case TMainReleitura::AoConfirmar:
        if (confirmou)
            MostrarFormularioNo(atual);
        break;
    case TMainReleitura::MovimentoAoConfirmar:
        if (!confirmou)
            break;
        FTreeView->setFocus();
        if (atual && atual->data(0, kPapelPagina).value<TMainPagina>() == TMainPagina::Movimento)
            MostrarFormularioNo(atual);
        break;
    }
}

void TMainView::CarregarMenu()
{
    TLWTreeView::Clear(FTreeView);
    const QSignalBlocker block(FTreeView);
    TDOVRINMenu menu(ParEmVigor().Competencia);
    menu.CarregarTreeView(FTreeView, false, QString());
}

QWidget* TMainView::PaginaAtual() const
{
    const QList<QDialog*> forms = FPform->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    // Closed pages are released at the next event-loop pass; the shown one is not hidden.
    for (QDialog* f : forms)
        if (!f->isHidden())
            return f;
    return nullptr;
}

void TMainView::MostrarFormularioNo(QTreeWidgetItem* node)
{
    // Without a pair in force no page is shown (the panel is hidden).
    if (!FPar)
        return;
    const TParTrabalho par = *FPar;
    FInexistenciaBeneficiarioAtiva = marcouSemMovimento(par);
    if (!node)
        node = FTreeView->topLevelItemCount() > 0 ? FTreeView->topLevelItem(0) : nullptr;
    if (!node)
        return;
    // The highlighted entry and the page shown are always the same one.
    if (FTreeView->currentItem() != node) {
        const QSignalBlocker block(FTreeView);
        FTreeView->setCurrentItem(node);
    }
    // Moving through the tree with the keyboard goes on after the page is shown.
    const bool arvoreComFoco = FTreeView->hasFocus();
    const QString text = node->text(0);
    FcxHeader->setText(QStringLiteral(" ") + text);
    FcxHeaderImagem->setPixmap(node->icon(0).pixmap(16, 16));
    FPMain->setEnabled(false);
    // Enabled again whatever happens; then the tree gets back the focus it had.
    struct TReenable
    {
        QWidget* w;
        QWidget* focus;
        ~TReenable()
        {
            w->setEnabled(true);
            if (focus)
                focus->setFocus(Qt::OtherFocusReason);
        }
    } reenable{FPMain, arvoreComFoco ? FTreeView : nullptr};

    // The entry's page is in its data: a caption may change and still open the same page.
    IdTipoMovimentoSelecionado = node->data(0, kPapelTipoMovimento).toString();
    const TMainPagina pagina =
        TMainRegras::PaginaMostrada(node->data(0, kPapelPagina).value<TMainPagina>(), FInexistenciaBeneficiarioAtiva);
    QWidget* page = nullptr;
    switch (pagina) {
    case TMainPagina::Operadora: {
        auto* view = new TfrmOperadoraView(par, nullptr);
        connect(view, &TfrmOperadoraView::OperadoraAlterada, this, [this] { MostrarDadosOperadora(); });
        page = view;
        break;
    }
    case TMainPagina::Inicial:
        TUI::MostrarPaginaInicial(FPform);
        return;
    case TMainPagina::BeneficiariosOPS:
    case TMainPagina::BeneficiariosANS: {
        const TOrigemBeneficiario origem = pagina == TMainPagina::BeneficiariosANS ? obANS : obOPS;
        page = paginaLida(text, [&] { return std::make_unique<TBeneficiarioListView>(par, origem, nullptr); });
        break;
    }
    case TMainPagina::Normativa55:
        page = new TFrmTabelaRestricaoCampos(nullptr);
        break;
    case TMainPagina::Movimento:
        page = paginaLida(text, [&] {
            auto lista = std::make_unique<TMovimentoListView>(par, IdTipoMovimentoSelecionado, nullptr);
            lista->setWindowTitle(text);
            return lista;
        });
        break;
    case TMainPagina::Planos:
        page = paginaLida(text, [&] { return std::make_unique<TPlanoListView>(par, nullptr); });
        break;
    case TMainPagina::AvisoSemMovimento: {
        auto* aviso = new TLWFrmPaginaAviso(nullptr);
        aviso->setAviso(TDOVRINLib::GetMsgInexistenciaBeneficiario());
        page = aviso;
        break;
    }
    case TMainPagina::ArquivoResultado:
        page = paginaLida(text, [&] { return std::make_unique<TfrmRetornoANS>(par, nullptr); });
        break;
    }
    KVWindows::ShowFormInPanel(page, FPform, true);
}
