/*
 * Edits one row of options through pages picked in a list at the left. DefinirOpcao puts the row
 * in FOpcao, CarregarNavBar fills the list, and MostrarPagina builds the chosen page and drops the
 * one before. Widgets bound with Ligar write each change straight into FOpcao, so changing pages
 * loses nothing although only one page exists at a time. Nothing reaches the database until OK,
 * when Gravar stores the edited columns.
 */
#include "LW.FrmOpcao.h"

#include "DmUI.KV.h"
#include "KV.Data.Batch.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.FrmOpcaoProxy.h"
#include "LW.FrmOpcaoSMTP.h"
#include "LW.FrmOpcaoValida.h"
#include "LW.FrmTema.h"
#include "Opcao.Entity.h"
#include "OperadoraOpcao.Entity.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <optional>

namespace {

// The role of an entry's page; the line that separates groups of pages has none.
constexpr int kPapelPagina = Qt::UserRole;

// A missing item or a separator gives no value. Without the validity test, an empty variant would
// convert to the enum's zero and could pass for a real page.
std::optional<TLWOpcaoPagina> PaginaDoItem(const QListWidgetItem* item)
{
    const QVariant pagina = item ? item->data(kPapelPagina) : QVariant();
    if (!pagina.isValid())
        return std::nullopt;
    return pagina.value<TLWOpcaoPagina>();
}

} // namespace

TLWFrmOpcaoPagina::TLWFrmOpcaoPagina(TLWFrmOpcao& dialogo, QWidget* parent) : QWidget(parent), FDialogo(dialogo) {}

TOpcaoModel& TLWFrmOpcaoPagina::Opcao() const { return FDialogo.Opcao(); }

// The widget is filled before its signal is connected, so its first value is not taken for an
// edit. Line edits, combo boxes and check boxes are followed; a widget of another kind is bound
// and filled, but its changes are not noticed here.
void TLWFrmOpcaoPagina::Ligar(const QString& coluna, QWidget* widget)
{
    FBinder.Ligar(coluna, widget);
    FBinder.Carregar(Opcao());
    const auto gravar = [this] {
        FBinder.Gravar(Opcao());
        emit Alterado();
    };
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        connect(edit, &QLineEdit::textChanged, this, gravar);
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        connect(combo, &QComboBox::currentIndexChanged, this, gravar);
    else if (auto* check = qobject_cast<QCheckBox*>(widget))
        connect(check, &QCheckBox::toggled, this, gravar);
}

void TLWFrmOpcaoPagina::Mostrar() { FBinder.Carregar(Opcao()); }

// The theme in use is remembered at this point, before a page can try another; done compares
// against it.
TLWFrmOpcao::TLWFrmOpcao(TParTrabalho par, QWidget* parent)
    : TKVfrmDialog(parent), FNavBar(new QListWidget(ClientArea())), FPForm(new QWidget(ClientArea())),
      FPar(std::move(par)), FTemaAtual(dmUIKV ? dmUIKV->SkinName() : QString())
{
    setObjectName(QStringLiteral("LWFrmOpcao"));
    // The lists and edits of the pages take the arrow and Enter keys.
    SetKeyArrow(false);
    SetKeyEnter(false);
    FNavBar->setObjectName(QStringLiteral("dxNavBar"));
    FNavBar->setFixedWidth(170);
    // Room around the names without a style sheet, which would keep the list out of the themes.
    FNavBar->setSpacing(4);
    FPForm->setObjectName(QStringLiteral("PForm"));
    auto* paginaLayout = new QVBoxLayout(FPForm);
    paginaLayout->setContentsMargins(12, 8, 8, 8);

    auto* layout = new QHBoxLayout(ClientArea());
    layout->setContentsMargins(8, 8, 8, 4);
    layout->setSpacing(4);
    layout->addWidget(FNavBar);
    layout->addWidget(FPForm, 1);
    resize(720, 470);

    connect(FNavBar, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (const std::optional<TLWOpcaoPagina> pagina = PaginaDoItem(item))
            MostrarPagina(*pagina);
    });
}

TLWFrmOpcao::~TLWFrmOpcao() = default;

void TLWFrmOpcao::showEvent(QShowEvent* event)
{
    setWindowTitle(QStringLiteral("Opções do ") + KVApp->ProductName());
    TKVfrmDialog::showEvent(event);
}

void TLWFrmOpcao::CarregarNavBar(const QList<TLWOpcaoEntrada>& entradas)
{
    // Clearing and filling the list can change its current item, and each such signal would build
    // a page.
    const QSignalBlocker bloqueio(FNavBar);
    FNavBar->clear();
    for (const TLWOpcaoEntrada& entrada : entradas) {
        // The dividing line goes just ahead of the Proxy entry: Validacao, Proxy, SMTP become four
        // rows, the second being the line. It has no flags, so it cannot be selected, and no page
        // role, so searches pass over it.
        if (entrada.Pagina == TLWOpcaoPagina::Proxy) {
            auto* separador = new QListWidgetItem(FNavBar);
            separador->setFlags(Qt::NoItemFlags);
            separador->setSizeHint(QSize(0, 9));
            auto* linha = new QFrame(FNavBar);
            linha->setFrameShape(QFrame::HLine);
            linha->setFrameShadow(QFrame::Plain);
            linha->setStyleSheet(QStringLiteral("color: #b4bcc6; margin: 0 4px;"));
            FNavBar->setItemWidget(separador, linha);
        }
        auto* item = new QListWidgetItem(entrada.Nome, FNavBar);
        item->setData(kPapelPagina, QVariant::fromValue(entrada.Pagina));
    }
}

void TLWFrmOpcao::ControlarNavBar(const QString&) {}

QListWidgetItem* TLWFrmOpcao::ItemDaPagina(TLWOpcaoPagina pagina) const
{
    for (int i = 0; i < FNavBar->count(); ++i) {
        QListWidgetItem* item = FNavBar->item(i);
        // An empty optional is never equal to a page, so separators need no test of their own.
        if (PaginaDoItem(item) == pagina)
            return item;
    }
    return nullptr;
}

// Returns false, with the page on show left alone, when the list has no entry for the page or no
// page can be made. For that reason the new page is created before the old one is deleted.
bool TLWFrmOpcao::MostrarPagina(TLWOpcaoPagina pagina)
{
    QListWidgetItem* item = ItemDaPagina(pagina);
    if (!item)
        return false;
    ControlarNavBar(item->text());
    TLWFrmOpcaoPagina* nova = CriarPagina(pagina);
    if (!nova)
        return false;
    if (FPagina)
        delete FPagina.data();
    FPagina = nova;
    FPForm->layout()->addWidget(nova);
    {
        // Selecting the item would otherwise signal a change, come back into this method and build
        // the page a second time.
        const QSignalBlocker bloqueio(FNavBar);
        FNavBar->setCurrentItem(item);
    }
    nova->show();
    if (QWidget* controle = nova->ControleInicial())
        controle->setFocus(Qt::OtherFocusReason);
    return true;
}

TLWFrmOpcaoPagina* TLWFrmOpcao::CriarPagina(TLWOpcaoPagina pagina)
{
    switch (pagina) {
    case TLWOpcaoPagina::Validacao:
        return new TLWFrmOpcaoValida(*this, FPForm);
    case TLWOpcaoPagina::Proxy:
        return new TLWFrmOpcaoProxy(*this, FPForm);
    case TLWOpcaoPagina::SMTP:
        return new TLWFrmOpcaoSMTP(*this, FPForm);
    case TLWOpcaoPagina::Tema:
        return new TLWFrmTema(*this, FPForm);
    // These entries have no page here; the null result makes MostrarPagina return false. With no
    // default label, compilers can warn when a new enum value is not handled.
    case TLWOpcaoPagina::Geral:
    case TLWOpcaoPagina::Importacao:
    case TLWOpcaoPagina::DadosPadrao:
        break;
    }
    return nullptr;
}

// Limits what Gravar writes. A column edited on a page but absent from this list would change in
// FOpcao and never be stored, so a new page has to add its columns here.
QStringList TLWFrmOpcao::ColunasEditadas() const
{
    QStringList colunas{QStringLiteral("ENVIAR_XML_SEM_VALIDAR"), QStringLiteral("Tema")};
    colunas << TLWFrmOpcaoProxy::Colunas() << TLWFrmOpcaoSMTP::Colunas();
    return colunas;
}

void TLWFrmOpcao::DefinirOpcao(const TOpcaoModel& armazenado, bool verificarBaseANS)
{
    FOpcao = armazenado;
    // The pointers refer to the fields of FOpcao, so the passwords are converted in the dialog's
    // copy and the caller's row stays as it was.
    for (QString* senha : {&FOpcao.SENHA_ANS, &FOpcao.SMTPSenha, &FOpcao.ProxySenha})
        *senha = TOpcaoDAL::LerSenha(*senha);
    FVerificarBaseANS = verificarBaseANS;
    // A page on show displays the row it had; it is made again from the new one.
    if (FPagina) {
        if (const std::optional<TLWOpcaoPagina> atual = PaginaDoItem(FNavBar->currentItem()))
            MostrarPagina(*atual);
    }
}

void TLWFrmOpcao::Gravar()
{
    // Both writes belong to one transaction, and Commit is reached only if neither threw. The
    // second one's error is thrown again with the operator's ID added to its text.
    TKVTransaction transacao;
    TOpcaoDAL(FPar).GravarColunas(FOpcao, ColunasEditadas());
    try {
        TOperadoraOpcaoDAL(FPar).SetVerificarBaseANS(FVerificarBaseANS);
    } catch (const std::exception& e) {
        const QString nl = KVEnvironment::NewLine();
        throw EKVException(QString::fromUtf8(e.what()) + nl + nl + QStringLiteral("OperadoraID: ") + FPar.Operadora);
    }
    transacao.Commit();
}

void TLWFrmOpcao::btnOKClick()
{
    try {
        Gravar();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
        // The dialog stays open after a failure, with the edits still in FOpcao for another OK.
        return;
    }
    TKVfrmDialog::btnOKClick();
}

// Accepting and rejecting a dialog both end here, which makes it the one place to undo a tried
// theme.
void TLWFrmOpcao::done(int r)
{
    // A theme tried on the theme page is given back unless the options were saved.
    if (r != QDialog::Accepted && dmUIKV && !KVString::Equals(dmUIKV->SkinName(), FTemaAtual))
        dmUIKV->SetSkin(FTemaAtual);
    TKVfrmDialog::done(r);
}
